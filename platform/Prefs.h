#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

// The key-value preferences store: 32-bit integers, single-precision floats and texts under
// text keys, plus one kind of double kept at full precision. Reading a missing key, or a key
// of another kind, gives 0, 0.0 or the empty text.
class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int32_t GetInt(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual double GetDouble(const std::string& key) const = 0;
  // Setters replace any earlier value of the key, of whatever kind.
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void SetDouble(const std::string& key, double value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Makes every write since the last call durable as one unit. The frame driver calls it at
  // the end of every frame and at quit; an in-memory store has nothing to do.
  virtual void Commit() {}
  // The stored value as text, as `print pref` shows it.
  virtual std::string Describe(const std::string& key) const;
  // A saved value that the game cannot read (damaged or edited by hand). A store that keeps
  // a backup copy takes the key from that copy when the copy holds it and `sound` accepts it
  // there, says so in the log and keeps the damaged store aside. True when the key now holds
  // the backup's value; a store without a backup copy has nothing to offer.
  virtual bool RestoreFromBackup(const std::string& key, const std::string& why,
                                 const std::function<bool(const Prefs& backup)>& sound) {
    (void)key, (void)why, (void)sound;
    return false;
  }
};

// A store that lives in memory only (tests and headless runs without a data directory).
class MemoryPrefs : public Prefs {
 public:
  using Value = std::variant<int32_t, float, std::string, double>;
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  int32_t GetInt(const std::string& key) const override;
  float GetFloat(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  double GetDouble(const std::string& key) const override;
  void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
  void SetFloat(const std::string& key, float value) override { values_[key] = value; }
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  void SetDouble(const std::string& key, double value) override { values_[key] = value; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  const std::map<std::string, Value>& Values() const { return values_; }

 private:
  std::map<std::string, Value> values_;
};

}  // namespace platform
