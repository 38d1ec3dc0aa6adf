/*
 * Finds operations, fields and controller classes by their text names, and reports a bad operation
 * or field name as an error text in a Status. Call goes through CheckBinding first, so an
 * operation runs only with an argument that passed. The field methods go through Resolve, which
 * splits off an index and finds the accessor that then reads, writes or compares. A Status holding
 * an error tests false, hence the early returns.
 */
#include "platform/Registry.h"

#include <sstream>

namespace platform {

// Splits at whitespace; repeated spaces make no empty words, and a blank text gives an empty list.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::optional<bool> Codec<bool>::Parse(const std::string& s) {
  if (s == "true" || s == "True") return true;
  if (s == "false" || s == "False") return false;
  return std::nullopt;
}

std::string Codec<Color>::Text(const Color& c) {
  return ShortestText(c.r) + " " + ShortestText(c.g) + " " + ShortestText(c.b) + " " + ShortestText(c.a);
}

std::optional<Color> Codec<Color>::Parse(const std::string& s) {
  auto parts = Codec<std::vector<float>>::Parse(s);
  // Alpha cannot be left out: three numbers are refused just as five are.
  if (!parts || parts->size() != 4) return std::nullopt;
  return Color{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]};
}

Registry& Registry::Instance() {
  // Built on the first call, so it is ready even for callers that run during static
  // initialisation.
  static Registry r;
  return r;
}

std::string Registry::NameOf(std::string_view qualified) {
  std::string name;
  for (size_t i = 0; i < qualified.size(); ++i) {
    // Each "::" becomes one dot and spaces are dropped, so "Game :: Save" gives "Game.Save".
    if (qualified.substr(i, 2) == "::") {
      name += '.';
      ++i;
    } else if (qualified[i] != ' ') {
      name += qualified[i];
    }
  }
  return name;
}

std::unique_ptr<Controller> Registry::MakeController(const std::string& type) const {
  auto it = controllers_.find(type);
  if (it == controllers_.end()) return nullptr;
  return it->second.make();
}

int Registry::StartRank(std::string_view type) const {
  auto it = controllers_.find(type);
  // An unregistered class is no error here; it gets the rank of those started in scene order.
  return it == controllers_.end() ? kStartInSceneOrder : it->second.startRank;
}

bool Registry::TakesText(const std::string& name) const {
  auto it = ops_.find(name);
  return it != ops_.end() && it->second.arg && it->second.arg->text;
}

Status Registry::CheckBinding(const std::string& name, const std::string& arg, bool hasArg) const {
  auto it = ops_.find(name);
  if (it == ops_.end()) return "unknown operation \"" + name + "\"";
  const std::optional<ArgInfo>& a = it->second.arg;
  if (!a) {
    if (hasArg) return "operation \"" + name + "\" takes no argument";
    return {};
  }
  // A text parameter accepts whatever comes, even a missing argument; other kinds need one that
  // converts.
  if (!a->text && (!hasArg || !a->converts(arg)))
    return "operation \"" + name + "\" needs " + a->wants + ", got \"" + arg + "\"";
  return {};
}

Status Registry::Call(const std::string& name, const std::string& arg, bool hasArg) {
  if (Status s = CheckBinding(name, arg, hasArg); !s) return s;
  // The lookup cannot fail, because CheckBinding has just found the name.
  ops_.at(name).invoke(arg);
  return {};
}

// Sets index to -1 for a name without brackets, and sets field only on success. An array named
// without an index also passes with -1, which is left to the accessor.
Status Registry::Resolve(const std::string& name, FieldAccess*& field, int& index) const {
  index = -1;
  auto lb = name.find('[');
  std::string_view base = name;  // the name before an index
  if (lb != std::string::npos) {
    if (name.back() != ']') return "bad field name \"" + name + "\"";
    // The length leaves out both brackets: "cost[12]" has lb = 4 and size 8, so two characters,
    // "12", are parsed. Empty brackets fail in ParseNumber.
    auto idx = ParseNumber<int>(std::string_view(name).substr(lb + 1, name.size() - lb - 2));
    if (!idx || *idx < 0) return "bad index in \"" + name + "\"";
    index = *idx;
    base = base.substr(0, lb);
  }
  auto it = fields_.find(base);
  if (it == fields_.end()) return "unknown field \"" + std::string(base) + "\"";
  if (index >= 0 && !it->second->IsArray()) return "field \"" + std::string(base) + "\" is not an array";
  field = it->second.get();
  return {};
}

// An index past an array's end still counts as present, since Resolve does not compare it with the
// length.
bool Registry::HasField(const std::string& name) const {
  FieldAccess* f = nullptr;
  int index = -1;
  return Resolve(name, f, index).Ok();
}

Status Registry::GetField(const std::string& name, std::string& out) const {
  FieldAccess* f = nullptr;
  int index = -1;
  if (Status s = Resolve(name, f, index); !s) return s;
  return f->Get(index, out);
}

Status Registry::SetField(const std::string& name, const std::string& value) {
  FieldAccess* f = nullptr;
  int index = -1;
  if (Status s = Resolve(name, f, index); !s) return s;
  return f->Set(index, value, name);
}

Status Registry::CompareField(const std::string& name, const std::string& value, bool& equal, std::string& seen) const {
  FieldAccess* f = nullptr;
  int index = -1;
  if (Status s = Resolve(name, f, index); !s) return s;
  // Read before comparing, so the caller has the current value to show even when the comparison
  // reports an error.
  if (Status s = f->Get(index, seen); !s) return s;
  return f->Equals(index, value, name, equal);
}

Status Registry::FieldEquals(const std::string& name, const std::string& value, bool& equal) const {
  FieldAccess* f = nullptr;
  int index = -1;
  if (Status s = Resolve(name, f, index); !s) return s;
  return f->Equals(index, value, name, equal);
}

std::vector<std::string> Registry::FieldNames() const {
  std::vector<std::string> v;
  for (auto& [k, _] : fields_) v.push_back(k);
  return v;
}

}  // namespace platform
