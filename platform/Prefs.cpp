/*
 * Turns a stored preference into display text and reads the in-memory store through one lookup
 * template, which the typed getters call with their own type and default. Describe probes the
 * kinds in turn, relying on a getter of the wrong kind to give zero or the empty text.
 */
#include "platform/Prefs.h"

#include "platform/NumberText.h"

namespace platform {

std::string Prefs::Describe(const std::string& key) const {
  if (!HasKey(key)) return "";
  // Without knowing the kind, show the text if there is one, else the number.
  std::string s = GetString(key);
  if (!s.empty()) return s;
  double d = GetDouble(key);
  if (d != 0) return ShortestText(d);
  float f = GetFloat(key);
  if (f != 0) return ShortestText(f);
  // A stored empty text or 0.0 also ends here, and GetInt's default prints it as "0".
  return ShortestText(GetInt(key));
}

template <class T>
static T Read(const std::map<std::string, MemoryPrefs::Value>& m, const std::string& key, T fallback) {
  auto it = m.find(key);
  if (it == m.end()) return fallback;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

int32_t MemoryPrefs::GetInt(const std::string& key) const { return Read<int32_t>(values_, key, 0); }
float MemoryPrefs::GetFloat(const std::string& key) const { return Read<float>(values_, key, 0.0f); }
std::string MemoryPrefs::GetString(const std::string& key) const {
  return Read<std::string>(values_, key, std::string());
}
double MemoryPrefs::GetDouble(const std::string& key) const { return Read<double>(values_, key, 0.0); }

}  // namespace platform
