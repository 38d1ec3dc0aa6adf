#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Status.h"

// Registers a class-wide or member field, or an operation, under "Class.Member" with the name
// spelled once: REGISTER_FIELD(Wallet::Money) registers "Wallet.Money", REGISTER_OP(Shop::Buy) "Shop.Buy".
// Members of a controller (data or functions) reach the first active object carrying it.
// `&member` must stay bare: in parentheses it would no longer name a member pointer.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define REGISTER_FIELD(member) ::platform::Registry::Instance().Field(::platform::Registry::NameOf(#member), &member)
#define REGISTER_OP(member) ::platform::Registry::Instance().Op(::platform::Registry::NameOf(#member), &member)
// NOLINTEND(bugprone-macro-parentheses)

namespace platform {

// The words of a text, split at blanks.
std::vector<std::string> Words(const std::string& s);

// How a value of one C++ type is written and read as text: numbers as the shortest text that
// reads back in their own type, flags as true/false, texts as they stand, colours as four
// numbers, arrays as their elements separated by spaces. kWants names the type in messages.
template <class T>
struct Codec {
  static constexpr const char* kWants = std::is_integral_v<T> ? "a whole number" : "a number";
  static std::string Text(T v) { return ShortestText(v); }
  static std::optional<T> Parse(const std::string& s) { return ParseNumber<T>(s); }
};
template <>
struct Codec<bool> {
  static constexpr const char* kWants = "true or false";
  static std::string Text(bool v) { return v ? "true" : "false"; }
  static std::optional<bool> Parse(const std::string& s);
};
template <>
struct Codec<std::string> {
  static constexpr const char* kWants = "a text";
  static std::string Text(const std::string& v) { return v; }
  static std::optional<std::string> Parse(const std::string& s) { return s; }
};
template <>
struct Codec<Color> {
  static constexpr const char* kWants = "a colour (four numbers)";
  static std::string Text(const Color& c);
  static std::optional<Color> Parse(const std::string& s);
};
template <class E>
struct Codec<std::vector<E>> {
  static constexpr const char* kWants = Codec<E>::kWants;
  static std::string Text(const std::vector<E>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + Codec<E>::Text(v[i]);
    return out;
  }
  static std::optional<std::vector<E>> Parse(const std::string& s) {
    std::vector<E> out;
    for (const std::string& word : Words(s)) {
      auto x = Codec<E>::Parse(word);
      if (!x) return std::nullopt;
      out.push_back(*x);
    }
    return out;
  }
};
// One registered field: its text form and reading, on the whole value or (index >= 0) on one
// element of an array. `name` is the field as the caller wrote it, for messages.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual bool IsArray() const = 0;
  virtual Status Get(int index, std::string& out) const = 0;
  virtual Status Set(int index, const std::string& value, const std::string& name) = 0;
  // Reads value in the field's own type and compares it exactly with what the field holds.
  virtual Status Equals(int index, const std::string& value, const std::string& name, bool& equal) const = 0;
};

template <class F>
class TypedField final : public FieldAccess {
 public:
  explicit TypedField(std::function<F*()> at) : at_(std::move(at)) {}
  bool IsArray() const override { return kArray; }
  Status Get(int index, std::string& out) const override {
    return On(index, [&](auto codec, auto get, auto) {
      out = codec.Text(get());
      return Status();
    });
  }
  Status Set(int index, const std::string& value, const std::string& name) override {
    if constexpr (std::is_same_v<F, std::vector<std::string>>)
      if (index < 0) return "a text array is set one element at a time";
    return On(index, [&](auto codec, auto, auto set) -> Status {
      auto x = codec.Parse(value);
      if (!x) return NotA(value, name);
      set(*x);
      return {};
    });
  }
  Status Equals(int index, const std::string& value, const std::string& name, bool& equal) const override {
    return On(index, [&](auto codec, auto get, auto) -> Status {
      auto want = codec.Parse(value);
      if (!want) return NotA(value, name);
      auto got = codec.Parse(codec.Text(get()));  // as its text reads back, so NaN equals nothing
      equal = got && *got == *want;
      return {};
    });
  }

 private:
  static constexpr bool kArray = requires(F f) { f.size(); }
  &&!std::is_same_v<F, std::string>;

  // Runs fn(codec, get, set) on the whole field or on the element at index.
  template <class Fn>
  Status On(int index, Fn&& fn) const {
    F& v = *at_();
    if constexpr (kArray) {
      using E = typename F::value_type;
      if (index >= 0) {
        if (static_cast<size_t>(index) >= v.size())
          return "index " + std::to_string(index) + " is beyond the array's " + std::to_string(v.size()) + " elements";
        return fn(
            Codec<E>(), [&] { return E(v[index]); }, [&](const E& x) { v[index] = x; });
      }
    }
    return fn(
        Codec<F>(), [&]() -> const F& { return v; }, [&](const F& x) { v = x; });
  }
  static Status NotA(const std::string& value, const std::string& name) {
    return "\"" + value + "\" is not a value of the type of " + name;
  }

  std::function<F*()> at_;
};

// The names that scene bindings and the headless runner use: every operation as
// "Class.Operation" with its parameter type, and every field as "Class.Field". Arguments
// arrive as text and are read by the codec of the parameter's type.
class Registry {
 public:
  static Registry& Instance();
  // "Class::Member" as the registration macros spell it, as the registry names it: "Class.Member".
  static std::string NameOf(std::string_view qualified);

  // Class-wide operations, and member operations that run on the first active object carrying
  // their class. At most one parameter; a result is dropped.
  template <class R>
  void Op(const std::string& name, R (*fn)()) {
    AddOp(name, std::nullopt, [fn](const std::string&) { fn(); });
  }
  template <class R, class A>
  void Op(const std::string& name, R (*fn)(A)) {
    AddOp(name, ArgCodec<A>(), [fn](const std::string& a) { fn(*Codec<std::decay_t<A>>::Parse(a)); });
  }
  template <class T, class R>
  void Op(const std::string& name, R (T::*m)()) {
    AddOp(name, std::nullopt, [name, m](const std::string&) { (Instance<T>(name)->*m)(); });
  }
  template <class T, class R, class A>
  void Op(const std::string& name, R (T::*m)(A)) {
    AddOp(name, ArgCodec<A>(),
          [name, m](const std::string& a) { (Instance<T>(name)->*m)(*Codec<std::decay_t<A>>::Parse(a)); });
  }

  // Class-wide fields by address; member fields on the first active object carrying their
  // class; and fields whose storage moves while the game runs, asked for anew at every access.
  template <class F>
  void Field(const std::string& name, F* p) {
    fields_[name] = std::make_unique<TypedField<F>>([p] { return p; });
  }
  template <class T, class F>
  void Field(const std::string& name, F T::*member) {
    fields_[name] = std::make_unique<TypedField<F>>([name, member] { return &(Instance<T>(name)->*member); });
  }
  template <class F>
  void FieldAt(const std::string& name, F* (*address)()) {
    fields_[name] = std::make_unique<TypedField<F>>(address);
  }

  // Controller classes the scene file may attach, by class name, each with the rank of its
  // start steps: the frame driver starts lower ranks first and one rank in scene order. A
  // class whose start reads what another class's start sets up takes a rank above it; every
  // other class keeps kStartInSceneOrder.
  static constexpr int kStartInSceneOrder = 100;
  using ControllerFactory = std::function<std::unique_ptr<Controller>()>;
  template <class T>
  void ControllerClass(int startRank = kStartInSceneOrder) {
    controllers_[T::kTypeName] = ControllerEntry{[] { return std::make_unique<T>(); }, startRank};
  }
  bool HasControllerClass(const std::string& type) const { return controllers_.count(type) != 0; }
  // Makes a controller of the named class, or null for an unknown class.
  std::unique_ptr<Controller> MakeController(const std::string& type) const;
  // The start rank of a class; kStartInSceneOrder for a class that was never registered.
  int StartRank(std::string_view type) const;

  // Names the code needs in the scene (active at start), and who needs them. Checked when
  // the scene is loaded.
  void Require(const std::string& objectName, const std::string& neededBy) {
    required_.emplace_back(objectName, neededBy);
  }
  const std::vector<std::pair<std::string, std::string>>& Required() const { return required_; }

  bool HasOp(const std::string& name) const { return ops_.count(name) != 0; }
  // True for an operation that takes a text: the runner passes it the rest of the line.
  bool TakesText(const std::string& name) const;
  // Checks that a binding names a known operation and that its argument converts.
  Status CheckBinding(const std::string& name, const std::string& arg, bool hasArg) const;
  // Runs an operation after the same check.
  Status Call(const std::string& name, const std::string& arg, bool hasArg = true);

  // Field access by "Class.Field" or "Class.Field[i]".
  Status GetField(const std::string& name, std::string& out) const;
  Status SetField(const std::string& name, const std::string& value);
  Status CompareField(const std::string& name, const std::string& value, bool& equal, std::string& seen) const;
  // The same comparison without the text of what the field holds (asked every frame).
  Status FieldEquals(const std::string& name, const std::string& value, bool& equal) const;
  bool HasField(const std::string& name) const;
  std::vector<std::string> FieldNames() const;

 private:
  struct ArgInfo {
    const char* wants;
    bool (*converts)(const std::string&);
    bool text;  // any text converts, and the argument may be left out
  };
  struct OpEntry {
    std::optional<ArgInfo> arg;  // none: the operation takes no argument
    std::function<void(const std::string&)> invoke;
  };

  template <class A>
  static ArgInfo ArgCodec() {
    using V = std::decay_t<A>;
    return {Codec<V>::kWants, [](const std::string& a) { return Codec<V>::Parse(a).has_value(); },
            std::is_same_v<V, std::string>};
  }
  void AddOp(const std::string& name, std::optional<ArgInfo> arg, std::function<void(const std::string&)> fn) {
    ops_[name] = OpEntry{arg, std::move(fn)};
  }
  // The field of "Class.Field" or "Class.Field[i]" with the index (-1 for the whole field).
  Status Resolve(const std::string& name, FieldAccess*& field, int& index) const;

  template <class T>
  static T* Instance(const std::string& op) {
    T* t = TheScene().FindController<T>();
    if (!t) throw SceneFault("no active object carries " + std::string(T::kTypeName) + " (needed by " + op + ")");
    return t;
  }

  std::map<std::string, OpEntry> ops_;
  struct ControllerEntry {
    ControllerFactory make;
    int startRank = kStartInSceneOrder;
  };
  std::map<std::string, ControllerEntry, std::less<>> controllers_;
  std::vector<std::pair<std::string, std::string>> required_;
  std::map<std::string, std::unique_ptr<FieldAccess>, std::less<>> fields_;
};

}  // namespace platform
