#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/Services.h"

namespace platform {

enum class ArgKind { None, Int, Float, Double, Bool, Text };

enum class FieldKind {
  Double,
  Float,
  Int32,
  Int64,
  Bool,
  Text,
  Color,
  DoubleArray,
  FloatArray,
  Int32Array,
  BoolArray,
  TextArray
};

// The names that scene bindings and the headless runner use: every operation as
// "Class.Operation" with its parameter type, and every class-wide field as "Class.Field".
// Arguments arrive as text and are converted to the parameter's type.
class Registry {
 public:
  static Registry& Instance();

  // Class-wide operations.
  void Op(const std::string& name, void (*fn)());
  void Op(const std::string& name, void (*fn)(int));
  void Op(const std::string& name, void (*fn)(float));
  void Op(const std::string& name, void (*fn)(double));
  void Op(const std::string& name, void (*fn)(bool));
  void Op(const std::string& name, void (*fn)(const std::string&));
  void Op(const std::string& name, void (*fn)(std::string));

  // Operations of a scene controller: they run on the first active object carrying T.
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)()) {
    Add(name, ArgKind::None, [name, m](const std::string&) { (Instance<T>(name)->*m)(); });
  }
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)(int)) {
    Add(name, ArgKind::Int, [name, m](const std::string& a) { (Instance<T>(name)->*m)(ToInt(a)); });
  }
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)(float)) {
    Add(name, ArgKind::Float, [name, m](const std::string& a) { (Instance<T>(name)->*m)(ToFloat(a)); });
  }
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)(bool)) {
    Add(name, ArgKind::Bool, [name, m](const std::string& a) { (Instance<T>(name)->*m)(ToBool(a)); });
  }
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)(const std::string&)) {
    Add(name, ArgKind::Text, [name, m](const std::string& a) { (Instance<T>(name)->*m)(a); });
  }
  template <class T>
  void InstanceOp(const std::string& name, void (T::*m)(std::string)) {
    Add(name, ArgKind::Text, [name, m](const std::string& a) { (Instance<T>(name)->*m)(a); });
  }

  // Class-wide fields, by address.
  void Field(const std::string& name, double* p) {
    AddField(name, FieldKind::Double, [p] { return (void*)p; });
  }
  void Field(const std::string& name, float* p) {
    AddField(name, FieldKind::Float, [p] { return (void*)p; });
  }
  void Field(const std::string& name, int32_t* p) {
    AddField(name, FieldKind::Int32, [p] { return (void*)p; });
  }
  void Field(const std::string& name, int64_t* p) {
    AddField(name, FieldKind::Int64, [p] { return (void*)p; });
  }
  void Field(const std::string& name, bool* p) {
    AddField(name, FieldKind::Bool, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::string* p) {
    AddField(name, FieldKind::Text, [p] { return (void*)p; });
  }
  void Field(const std::string& name, Color* p) {
    AddField(name, FieldKind::Color, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::vector<double>* p) {
    AddField(name, FieldKind::DoubleArray, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::vector<float>* p) {
    AddField(name, FieldKind::FloatArray, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::vector<int32_t>* p) {
    AddField(name, FieldKind::Int32Array, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::vector<bool>* p) {
    AddField(name, FieldKind::BoolArray, [p] { return (void*)p; });
  }
  void Field(const std::string& name, std::vector<std::string>* p) {
    AddField(name, FieldKind::TextArray, [p] { return (void*)p; });
  }

  // Fields of a scene controller, on the first active object carrying T.
  template <class T, class F>
  void InstanceField(const std::string& name, F T::*member) {
    AddField(name, KindOf<F>(), [name, member]() -> void* { return &(Instance<T>(name)->*member); });
  }
  // Fields whose storage moves while the game runs (flags shared through a pointer): the
  // address is asked for anew at every access.
  template <class F>
  void FieldAt(const std::string& name, F* (*address)()) {
    AddField(name, KindOf<F>(), [address]() -> void* { return address(); });
  }

  // Controller classes the scene file may attach, by class name.
  using ControllerFactory = std::function<std::unique_ptr<Controller>()>;
  template <class T>
  void ControllerClass() {
    controllers_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  // Makes a controller of the named class, or null for an unknown class.
  std::unique_ptr<Controller> MakeController(const std::string& type) const;

  // Names the code needs in the scene (active at start), and who needs them. Checked when
  // the scene is loaded.
  void Require(const std::string& objectName, const std::string& neededBy) {
    required_.emplace_back(objectName, neededBy);
  }
  const std::vector<std::pair<std::string, std::string>>& Required() const { return required_; }

  bool HasOp(const std::string& name) const { return ops_.count(name) != 0; }
  std::optional<ArgKind> OpArgKind(const std::string& name) const;
  // Checks that a binding names a known operation and that its argument converts.
  // Returns the empty text when it does, else what is wrong.
  std::string CheckBinding(const std::string& name, const std::string& arg, bool hasArg) const;
  // Runs an operation; returns the empty text, or what is wrong (unknown name, bad argument).
  std::string Call(const std::string& name, const std::string& arg, bool hasArg = true);

  // Field access by "Class.Field" or "Class.Field[i]". Each returns the empty text on
  // success, else what is wrong.
  std::string GetField(const std::string& name, std::string& out) const;
  std::string SetField(const std::string& name, const std::string& value);
  // Compares exactly, reading value in the field's own type.
  std::string CompareField(const std::string& name, const std::string& value, bool& equal, std::string& seen) const;
  bool HasField(const std::string& name) const;
  std::vector<std::string> OpNames() const;
  std::vector<std::string> FieldNames() const;

  static int ToInt(const std::string& a);
  static float ToFloat(const std::string& a);
  static bool ToBool(const std::string& a);
  static std::optional<bool> ParseBool(const std::string& a);

 private:
  struct OpEntry {
    ArgKind kind;
    std::function<void(const std::string&)> invoke;
  };
  struct FieldEntry {
    FieldKind kind;
    std::function<void*()> address;
  };

  void Add(const std::string& name, ArgKind kind, std::function<void(const std::string&)> fn);
  void AddField(const std::string& name, FieldKind kind, std::function<void*()> address);
  const FieldEntry* Resolve(const std::string& name, int& index, std::string& error) const;

  template <class T>
  static T* Instance(const std::string& op) {
    T* t = TheScene().FindController<T>();
    if (!t) throw SceneFault("no active object carries " + std::string(T::kTypeName) + " (needed by " + op + ")");
    return t;
  }
  template <class F>
  static constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<F, double>)
      return FieldKind::Double;
    else if constexpr (std::is_same_v<F, float>)
      return FieldKind::Float;
    else if constexpr (std::is_same_v<F, int32_t>)
      return FieldKind::Int32;
    else if constexpr (std::is_same_v<F, int64_t>)
      return FieldKind::Int64;
    else if constexpr (std::is_same_v<F, bool>)
      return FieldKind::Bool;
    else if constexpr (std::is_same_v<F, std::string>)
      return FieldKind::Text;
    else if constexpr (std::is_same_v<F, Color>)
      return FieldKind::Color;
    else if constexpr (std::is_same_v<F, std::vector<double>>)
      return FieldKind::DoubleArray;
    else if constexpr (std::is_same_v<F, std::vector<float>>)
      return FieldKind::FloatArray;
    else if constexpr (std::is_same_v<F, std::vector<int32_t>>)
      return FieldKind::Int32Array;
    else if constexpr (std::is_same_v<F, std::vector<bool>>)
      return FieldKind::BoolArray;
    else if constexpr (std::is_same_v<F, std::vector<std::string>>)
      return FieldKind::TextArray;
    else
      static_assert(sizeof(F) == 0, "field type not supported by the registry");
  }

  std::map<std::string, OpEntry> ops_;
  std::map<std::string, ControllerFactory> controllers_;
  std::vector<std::pair<std::string, std::string>> required_;
  std::map<std::string, FieldEntry> fields_;
};

}  // namespace platform
