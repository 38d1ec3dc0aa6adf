#include "platform/Registry.h"

#include <sstream>

#include "platform/NumberText.h"

namespace platform {

Registry& Registry::Instance() {
  static Registry r;
  return r;
}

void Registry::Add(const std::string& name, ArgKind kind, std::function<void(const std::string&)> fn) {
  ops_[name] = OpEntry{kind, std::move(fn)};
}

void Registry::AddField(const std::string& name, FieldKind kind, std::function<void*()> address) {
  fields_[name] = FieldEntry{kind, std::move(address)};
}

void Registry::Op(const std::string& name, void (*fn)()) {
  Add(name, ArgKind::None, [fn](const std::string&) { fn(); });
}
void Registry::Op(const std::string& name, void (*fn)(int)) {
  Add(name, ArgKind::Int, [fn](const std::string& a) { fn(ToInt(a)); });
}
void Registry::Op(const std::string& name, void (*fn)(float)) {
  Add(name, ArgKind::Float, [fn](const std::string& a) { fn(ToFloat(a)); });
}
void Registry::Op(const std::string& name, void (*fn)(double)) {
  Add(name, ArgKind::Double, [fn](const std::string& a) { fn(ParseNumber<double>(a).value_or(0.0)); });
}
void Registry::Op(const std::string& name, void (*fn)(bool)) {
  Add(name, ArgKind::Bool, [fn](const std::string& a) { fn(ToBool(a)); });
}
void Registry::Op(const std::string& name, void (*fn)(const std::string&)) {
  Add(name, ArgKind::Text, [fn](const std::string& a) { fn(a); });
}
void Registry::Op(const std::string& name, void (*fn)(std::string)) {
  Add(name, ArgKind::Text, [fn](const std::string& a) { fn(a); });
}

int Registry::ToInt(const std::string& a) { return ParseNumber<int>(a).value_or(0); }
float Registry::ToFloat(const std::string& a) { return ParseNumber<float>(a).value_or(0.0f); }
bool Registry::ToBool(const std::string& a) { return ParseBool(a).value_or(false); }

std::optional<bool> Registry::ParseBool(const std::string& a) {
  if (a == "true" || a == "True") return true;
  if (a == "false" || a == "False") return false;
  return std::nullopt;
}

std::unique_ptr<Controller> Registry::MakeController(const std::string& type) const {
  auto it = controllers_.find(type);
  if (it == controllers_.end()) return nullptr;
  return it->second();
}

std::optional<ArgKind> Registry::OpArgKind(const std::string& name) const {
  auto it = ops_.find(name);
  if (it == ops_.end()) return std::nullopt;
  return it->second.kind;
}

std::string Registry::CheckBinding(const std::string& name, const std::string& arg, bool hasArg) const {
  auto it = ops_.find(name);
  if (it == ops_.end()) return "unknown operation \"" + name + "\"";
  switch (it->second.kind) {
    case ArgKind::None:
      if (hasArg) return "operation \"" + name + "\" takes no argument";
      return "";
    case ArgKind::Int:
      if (!hasArg || !ParseNumber<int>(arg))
        return "operation \"" + name + "\" needs a whole number, got \"" + arg + "\"";
      return "";
    case ArgKind::Float:
      if (!hasArg || !ParseNumber<float>(arg)) return "operation \"" + name + "\" needs a number, got \"" + arg + "\"";
      return "";
    case ArgKind::Double:
      if (!hasArg || !ParseNumber<double>(arg)) return "operation \"" + name + "\" needs a number, got \"" + arg + "\"";
      return "";
    case ArgKind::Bool:
      if (!hasArg || !ParseBool(arg)) return "operation \"" + name + "\" needs true or false, got \"" + arg + "\"";
      return "";
    case ArgKind::Text:
      return "";
  }
  return "";
}

std::string Registry::Call(const std::string& name, const std::string& arg, bool hasArg) {
  std::string err = CheckBinding(name, arg, hasArg);
  if (!err.empty()) return err;
  ops_.at(name).invoke(arg);
  return "";
}

const Registry::FieldEntry* Registry::Resolve(const std::string& name, int& index, std::string& error) const {
  index = -1;
  std::string base = name;
  auto lb = name.find('[');
  if (lb != std::string::npos) {
    if (name.back() != ']') {
      error = "bad field name \"" + name + "\"";
      return nullptr;
    }
    auto idx = ParseNumber<int>(std::string_view(name).substr(lb + 1, name.size() - lb - 2));
    if (!idx || *idx < 0) {
      error = "bad index in \"" + name + "\"";
      return nullptr;
    }
    index = *idx;
    base = name.substr(0, lb);
  }
  auto it = fields_.find(base);
  if (it == fields_.end()) {
    error = "unknown field \"" + base + "\"";
    return nullptr;
  }
  bool isArray = it->second.kind >= FieldKind::DoubleArray;
  if (index >= 0 && !isArray) {
    error = "field \"" + base + "\" is not an array";
    return nullptr;
  }
  return &it->second;
}

bool Registry::HasField(const std::string& name) const {
  int i;
  std::string e;
  return Resolve(name, i, e) != nullptr;
}

namespace {

std::string ColorText(const Color& c) {
  return ShortestText(c.r) + " " + ShortestText(c.g) + " " + ShortestText(c.b) + " " + ShortestText(c.a);
}

template <class T>
std::string ElemText(const T& v) {
  if constexpr (std::is_same_v<T, bool>)
    return v ? "true" : "false";
  else if constexpr (std::is_same_v<T, std::string>)
    return v;
  else
    return ShortestText(v);
}

template <class V>
std::string ArrayText(const V& v, int index, std::string& error) {
  if (index >= 0) {
    if (index >= static_cast<int>(v.size())) {
      error = "index " + std::to_string(index) + " is beyond the array's " + std::to_string(v.size()) + " elements";
      return "";
    }
    return ElemText(static_cast<typename V::value_type>(v[index]));
  }
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ' ';
    out += ElemText(static_cast<typename V::value_type>(v[i]));
  }
  return out;
}

template <class T>
std::optional<T> ParseAs(const std::string& s) {
  if constexpr (std::is_same_v<T, bool>)
    return Registry::ParseBool(s);
  else if constexpr (std::is_same_v<T, std::string>)
    return s;
  else
    return ParseNumber<T>(s);
}

std::optional<Color> ParseColor(const std::string& s) {
  std::istringstream in(s);
  std::string part[4];
  Color c;
  float* dst[4] = {&c.r, &c.g, &c.b, &c.a};
  for (int i = 0; i < 4; ++i) {
    if (!(in >> part[i])) return std::nullopt;
    auto v = ParseNumber<float>(part[i]);
    if (!v) return std::nullopt;
    *dst[i] = *v;
  }
  std::string extra;
  if (in >> extra) return std::nullopt;
  return c;
}

template <class V>
std::string SetArray(V& v, int index, const std::string& value) {
  using T = typename V::value_type;
  if (index >= 0) {
    if (index >= static_cast<int>(v.size())) return "index " + std::to_string(index) + " is beyond the array";
    auto x = ParseAs<T>(value);
    if (!x) return "\"" + value + "\" is not a value of the element's type";
    v[index] = *x;
    return "";
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return "a text array is set one element at a time";
  } else {
    std::istringstream in(value);
    std::string tok;
    V out;
    while (in >> tok) {
      auto x = ParseAs<T>(tok);
      if (!x) return "\"" + tok + "\" is not a value of the element's type";
      out.push_back(*x);
    }
    v = std::move(out);
    return "";
  }
}

}  // namespace

std::string Registry::GetField(const std::string& name, std::string& out) const {
  int index;
  std::string error;
  const FieldEntry* f = Resolve(name, index, error);
  if (!f) return error;
  void* p = f->address();
  switch (f->kind) {
    case FieldKind::Double:
      out = ShortestText(*static_cast<double*>(p));
      break;
    case FieldKind::Float:
      out = ShortestText(*static_cast<float*>(p));
      break;
    case FieldKind::Int32:
      out = ShortestText(*static_cast<int32_t*>(p));
      break;
    case FieldKind::Int64:
      out = ShortestText(*static_cast<int64_t*>(p));
      break;
    case FieldKind::Bool:
      out = *static_cast<bool*>(p) ? "true" : "false";
      break;
    case FieldKind::Text:
      out = *static_cast<std::string*>(p);
      break;
    case FieldKind::Color:
      out = ColorText(*static_cast<Color*>(p));
      break;
    case FieldKind::DoubleArray:
      out = ArrayText(*static_cast<std::vector<double>*>(p), index, error);
      break;
    case FieldKind::FloatArray:
      out = ArrayText(*static_cast<std::vector<float>*>(p), index, error);
      break;
    case FieldKind::Int32Array:
      out = ArrayText(*static_cast<std::vector<int32_t>*>(p), index, error);
      break;
    case FieldKind::BoolArray:
      out = ArrayText(*static_cast<std::vector<bool>*>(p), index, error);
      break;
    case FieldKind::TextArray:
      out = ArrayText(*static_cast<std::vector<std::string>*>(p), index, error);
      break;
  }
  return error;
}

std::string Registry::SetField(const std::string& name, const std::string& value) {
  int index;
  std::string error;
  const FieldEntry* f = Resolve(name, index, error);
  if (!f) return error;
  void* p = f->address();
  auto scalar = [&](auto* dst) -> std::string {
    using T = std::remove_pointer_t<decltype(dst)>;
    auto v = ParseAs<T>(value);
    if (!v) return "\"" + value + "\" is not a value of the type of " + name;
    *dst = *v;
    return "";
  };
  switch (f->kind) {
    case FieldKind::Double:
      return scalar(static_cast<double*>(p));
    case FieldKind::Float:
      return scalar(static_cast<float*>(p));
    case FieldKind::Int32:
      return scalar(static_cast<int32_t*>(p));
    case FieldKind::Int64:
      return scalar(static_cast<int64_t*>(p));
    case FieldKind::Bool:
      return scalar(static_cast<bool*>(p));
    case FieldKind::Text:
      *static_cast<std::string*>(p) = value;
      return "";
    case FieldKind::Color: {
      auto c = ParseColor(value);
      if (!c) return "\"" + value + "\" is not a colour (four numbers)";
      *static_cast<Color*>(p) = *c;
      return "";
    }
    case FieldKind::DoubleArray:
      return SetArray(*static_cast<std::vector<double>*>(p), index, value);
    case FieldKind::FloatArray:
      return SetArray(*static_cast<std::vector<float>*>(p), index, value);
    case FieldKind::Int32Array:
      return SetArray(*static_cast<std::vector<int32_t>*>(p), index, value);
    case FieldKind::BoolArray: {
      auto& v = *static_cast<std::vector<bool>*>(p);
      if (index >= 0) {
        if (index >= static_cast<int>(v.size())) return "index beyond the array";
        auto b = ParseBool(value);
        if (!b) return "\"" + value + "\" is not true or false";
        v[index] = *b;
        return "";
      }
      std::istringstream in(value);
      std::string tok;
      std::vector<bool> out;
      while (in >> tok) {
        auto b = ParseBool(tok);
        if (!b) return "\"" + tok + "\" is not true or false";
        out.push_back(*b);
      }
      v = out;
      return "";
    }
    case FieldKind::TextArray:
      return SetArray(*static_cast<std::vector<std::string>*>(p), index, value);
  }
  return "";
}

std::string Registry::CompareField(const std::string& name, const std::string& value, bool& equal,
                                   std::string& seen) const {
  std::string error = GetField(name, seen);
  if (!error.empty()) return error;
  int index;
  const FieldEntry* f = Resolve(name, index, error);
  bool isArray = f->kind >= FieldKind::DoubleArray;
  auto cmp = [&](auto tag) -> std::string {
    using T = decltype(tag);
    auto want = ParseAs<T>(value);
    auto got = ParseAs<T>(seen);
    if (!want) return "\"" + value + "\" is not a value of the type of " + name;
    equal = got && *got == *want;
    return "";
  };
  if (isArray && index < 0) {
    // Whole arrays compare element by element in their own type, written space-separated.
    std::istringstream a(value), b(seen);
    std::vector<std::string> wa, wb;
    for (std::string t; a >> t;) wa.push_back(t);
    for (std::string t; b >> t;) wb.push_back(t);
    equal = wa.size() == wb.size();
    for (size_t i = 0; equal && i < wa.size(); ++i) {
      switch (f->kind) {
        case FieldKind::DoubleArray:
          equal = ParseNumber<double>(wa[i]) == ParseNumber<double>(wb[i]);
          break;
        case FieldKind::FloatArray:
          equal = ParseNumber<float>(wa[i]) == ParseNumber<float>(wb[i]);
          break;
        case FieldKind::Int32Array:
          equal = ParseNumber<int32_t>(wa[i]) == ParseNumber<int32_t>(wb[i]);
          break;
        default:
          equal = wa[i] == wb[i];
          break;
      }
    }
    return "";
  }
  switch (f->kind) {
    case FieldKind::Double:
    case FieldKind::DoubleArray:
      return cmp(double{});
    case FieldKind::Float:
    case FieldKind::FloatArray:
      return cmp(float{});
    case FieldKind::Int32:
    case FieldKind::Int32Array:
      return cmp(int32_t{});
    case FieldKind::Int64:
      return cmp(int64_t{});
    case FieldKind::Bool:
    case FieldKind::BoolArray:
      return cmp(bool{});
    case FieldKind::Text:
    case FieldKind::TextArray:
      equal = value == seen;
      return "";
    case FieldKind::Color: {
      auto want = ParseColor(value);
      if (!want) return "\"" + value + "\" is not a colour (four numbers)";
      equal = ParseColor(seen) == want;
      return "";
    }
  }
  return "";
}

std::vector<std::string> Registry::OpNames() const {
  std::vector<std::string> v;
  for (auto& [k, _] : ops_) v.push_back(k);
  return v;
}

std::vector<std::string> Registry::FieldNames() const {
  std::vector<std::string> v;
  for (auto& [k, _] : fields_) v.push_back(k);
  return v;
}

}  // namespace platform
