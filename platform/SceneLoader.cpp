/*
 * Builds a scene from JSON text, object by object, and stops with a SceneLoadError at the first
 * thing it cannot accept. Text is measured for nesting, parsed and checked at the top level, then
 * its prototypes are stored before its entries are walked. An entry is an include, a repeat or a
 * plain object; the first two break down into plain objects, and those run a fixed table of
 * readers, where the children reader leads back to the entry walk. Prototypes, the include depth
 * and the object count are shared by the whole load, included files too. Objects enter the scene
 * as they are read, so the check for required names can only run at the end.
 */
#include "platform/SceneLoader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Substitutions for one repetition of a repeated object.
struct RepeatVars {
  // While false, Subst returns its text unchanged, braces included. Only Repeat sets it to true.
  bool active = false;
  // The row's number, which is "from" plus the zero-based repetition, so it need not start at 0.
  int n = 0;
};

// Limits of what a scene file may ask for. The game's own scene stays far below each; a file
// beyond them is refused in one line instead of exhausting the stack or the memory.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr int kMaxJsonNesting = 200;  // brackets inside brackets within one file
constexpr int kMaxDepth = 48;         // objects inside objects, across included files
constexpr int kMaxIncludes = 16;      // files inside files
// Also what ends a circle of prototypes, such as a using b and b using a, since no list of visited
// names is kept.
constexpr int kMaxUses = 16;          // prototypes starting from prototypes
// Counted over the whole load. A single repeat is held to 1000 rows, but one repeat inside another
// could still ask for 1000 x 1000 objects; this total stops that.
constexpr size_t kMaxObjects = 20000;

// The deepest nesting of brackets in a JSON text (strings skipped), counted up to limit + 1.
int JsonNesting(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  // Stops as soon as the limit is passed, so with a limit of 200 the result is at most 201, which
  // is enough for the caller to refuse the text.
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so that an escaped quote does not end the string and a
      // bracket after it is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Surplus closing brackets can take this below zero; such text is not valid JSON and the
      // parser refuses it afterwards.
      --depth;
    }
  }
  return deepest;
}

// Holds the state of one load and writes into a scene it does not own. Use a new one for each
// load: prototypes and counts are never reset, and a throw in the middle of an include leaves
// includes_ raised.
class Loader {
 public:
  Loader(Scene& scene) : scene_(scene) {}

  // An empty includedBy marks the starting file, so a read error does not name an including file.
  // The file's own folder becomes the base for its includes.
  void LoadFile(const std::string& path) {
    LoadText(Read(path, ""), path, std::filesystem::path(path).parent_path().string());
  }

  // The text may come from anywhere: file serves the error messages and baseDir the includes. The
  // order matters, as prototypes must be stored before the first entry that uses them is expanded.
  // Top-level objects start at depth 1 with no repetition active.
  void LoadText(const std::string& text, const std::string& file, const std::string& baseDir) {
    json doc = Parse(text, file);
    if (!doc.is_object()) throw SceneLoadError(file + ": the scene file must hold a JSON object");
    // Refusing unknown names here turns a misspelt entry into an error instead of a part of the
    // scene that is silently absent.
    for (auto& [k, v] : doc.items()) {
      if (k != "objects" && k != "screen" && k != "prototypes")
        throw SceneLoadError(file + ": unknown top-level entry \"" + k + "\"");
    }
    Prototypes(doc, file);
    if (doc.contains("screen")) {
      auto& s = doc["screen"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
          s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
        throw SceneLoadError(file + ": \"screen\" must be [width, height] in whole pixels");
      scene_.SetScreenSize(s[0].get<int>(), s[1].get<int>());
    }
    if (!doc.contains("objects") || !doc["objects"].is_array())
      throw SceneLoadError(file + ": the scene file needs an \"objects\" list");
    for (auto& o : doc["objects"]) Entry(o, nullptr, {file, baseDir, {}, 1});
  }

 private:
  // Where an entry stands: its file, the folder includes resolve from, the repetition it
  // belongs to and how deep its objects lie.
  struct Place {
    std::string file;
    std::string baseDir;
    // Handed on unchanged to children and included files, so they stay tied to the row they belong
    // to.
    RepeatVars rv;
    // 1 for a top-level object, 2 for its children and so on. Includes and repeats add nothing to
    // it; only ReadChildren does.
    int depth;
  };
  // What a component reader knows of the object it reads into.
  struct Where {
    // Both members are references, so this is valid only while the reading of the object lasts and
    // must not be stored.
    const Place& at;
    const std::string& name;
  };
  using Reader = void (Loader::*)(const std::string& key, const json& v, GameObject& o, const Where& w);

  // The readers of an object's entries, in the order they apply ("name" comes first).
  static const std::vector<std::pair<std::string, Reader>>& Readers() {
    using L = Loader;
    // The order carries meaning. "size" comes before "text" because a fit rule is checked against
    // the object's box, "button" before "states" because states are written into the button, and
    // "children" after the object's own components and controllers. Object also takes its list of
    // permitted keys from here, so a new component needs just a row and its reader.
    static const std::vector<std::pair<std::string, Reader>> readers = {{"active", &L::ReadActive},
                                                                        {"anchor", &L::ReadAnchor},
                                                                        {"pos", &L::ReadPos},
                                                                        {"rot", &L::ReadRot},
                                                                        {"scale", &L::ReadScale},
                                                                        {"size", &L::ReadSize},
                                                                        {"text", &L::ReadText},
                                                                        {"image", &L::ReadImage},
                                                                        {"slider", &L::ReadSlider},
                                                                        {"button", &L::ReadButton},
                                                                        {"states", &L::ReadStates},
                                                                        {"onDown", &L::ReadPointer},
                                                                        {"onUp", &L::ReadPointer},
                                                                        {"onEnter", &L::ReadPointer},
                                                                        {"onExit", &L::ReadPointer},
                                                                        {"scroll", &L::ReadScroll},
                                                                        {"particles", &L::ReadParticles},
                                                                        {"audio", &L::ReadAudio},
                                                                        {"controllers", &L::ReadControllers},
                                                                        {"children", &L::ReadChildren},
                                                                        {"comment", &L::ReadComment}};
    return readers;
  }

  // Throws on failure, so a returned text was read in full and within kMaxFileBytes. When
  // includedBy is given, the message names that file too, which shows where a wrong path was
  // written.
  static std::string Read(const std::string& path, const std::string& includedBy) {
    std::string text;
    if (Status s = ReadRegularFile(path, kMaxFileBytes, text); !s)
      throw SceneLoadError(path + ": cannot read the scene file (" + s.Error() +
                           (includedBy.empty() ? "" : "; included by " + includedBy) + ")");
    return text;
  }

  json Parse(const std::string& text, const std::string& file) {
    // Done on the raw text before any JSON value exists, because later steps such as SubstAll go
    // one call deeper for each level of brackets.
    if (JsonNesting(text, kMaxJsonNesting) > kMaxJsonNesting)
      throw SceneLoadError(file + ": JSON nested more than " + std::to_string(kMaxJsonNesting) + " deep");
    try {
      return json::parse(text);
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      // The library puts its own exception tag in front of the message. Cutting from "parse error"
      // drops the tag and keeps the position; if the words are not found, the whole message is
      // used.
      auto p = what.find("parse error");
      throw SceneLoadError(file + ": not valid JSON (" + (p == std::string::npos ? what : what.substr(p)) + ")");
    }
  }

  // One table serves the whole load: a later definition replaces an earlier one of the same name,
  // and prototypes from an included file stay available to entries read after it.
  void Prototypes(const json& doc, const std::string& file) {
    if (!doc.contains("prototypes")) return;
    if (!doc["prototypes"].is_object()) throw SceneLoadError(file + ": \"prototypes\" must be an object");
    for (auto& [k, v] : doc["prototypes"].items()) prototypes_[k] = v;
  }

  // Replaces the row tokens in one string. For n = 5, {n} gives 5, {n1} gives 6, {half} gives 2
  // and {half1} gives 3, by whole-number division. Any other text in braces is copied as it
  // stands.
  static std::string Subst(const std::string& s, const RepeatVars& rv) {
    if (!rv.active || s.find('{') == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size();) {
      // On a match, writes the number and moves i past the token; otherwise leaves both alone so
      // the next token can be tried. The closing brace is part of the compared text, so {n} cannot
      // match the start of {n1}.
      auto tok = [&](const char* t, int v) {
        size_t L = std::strlen(t);
        if (s.compare(i, L, t) == 0) {
          out += std::to_string(v);
          i += L;
          return true;
        }
        return false;
      };
      if (s[i] == '{' &&
          (tok("{n1}", rv.n + 1) || tok("{n}", rv.n) || tok("{half1}", rv.n / 2 + 1) || tok("{half}", rv.n / 2)))
        continue;
      out += s[i++];
    }
    return out;
  }

  // Copies the value with tokens replaced in every string at any depth. Object keys are kept as
  // they are, and a replaced string remains a string: "{n}" becomes the text "5", not the number
  // 5.
  static json SubstAll(const json& j, const RepeatVars& rv) {
    if (j.is_string()) return Subst(j.get<std::string>(), rv);
    if (j.is_array()) {
      json a = json::array();
      for (auto& e : j) a.push_back(SubstAll(e, rv));
      return a;
    }
    if (j.is_object()) {
      json o = json::object();
      for (auto& [k, v] : j.items()) o[k] = SubstAll(v, rv);
      return o;
    }
    return j;
  }

  // The one way in for every element of an object list, whether at the top level, in an included
  // file or among children, so all three forms work in each place. "include" is tested first, and
  // Include accepts no second key, so an entry with both "include" and "repeat" is refused.
  void Entry(const json& j, GameObject* parent, const Place& at) {
    if (!j.is_object()) throw SceneLoadError(at.file + ": every object entry must be a JSON object");
    if (j.contains("include")) {
      Include(j, parent, at);
    } else if (j.contains("repeat")) {
      Repeat(j, parent, at);
    } else {
      Object(j, parent, at);
    }
  }

  // Puts the entries of another file in place of this one, under the same parent and at the same
  // depth. The file may hold a list of entries, an object with "objects" and perhaps "prototypes",
  // or a single entry.
  void Include(const json& j, GameObject* parent, const Place& at) {
    const std::string& file = at.file;
    if (j.size() != 1 || !j["include"].is_string())
      throw SceneLoadError(file + ": an include entry holds only \"include\": \"file\"");
    std::string rel = j["include"].get<std::string>();
    // A plain text test: ".." is refused anywhere in the name, even within a longer file name, and
    // so is a leading slash.
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
      throw SceneLoadError(file + ": include \"" + rel + "\" must name a file inside the scene folder");
    std::string path = (std::filesystem::path(at.baseDir) / rel).string();
    // Counts the files currently open inside each other, as the matching decrement stands at the
    // end. Many includes side by side are fine, while a file that includes itself ends here.
    if (++includes_ > kMaxIncludes) throw SceneLoadError(file + ": includes nested too deeply");
    json inc = Parse(Read(path, file), path);
    // From here on errors name the included file and its own includes resolve from its folder; the
    // repetition and the depth carry over.
    Place in{path, std::filesystem::path(path).parent_path().string(), at.rv, at.depth};
    if (inc.is_array()) {
      for (auto& e : inc) Entry(e, parent, in);
    } else if (inc.is_object() && !inc.contains("name") && inc.contains("objects")) {
      // A part file with prototypes of its own: {"prototypes": {...}, "objects": [...]}.
      for (auto& [k, v] : inc.items())
        if (k != "objects" && k != "prototypes") throw SceneLoadError(path + ": unknown top-level entry \"" + k + "\"");
      // Stored before the entries below are walked, since those may use them.
      Prototypes(inc, path);
      if (!inc["objects"].is_array()) throw SceneLoadError(path + ": \"objects\" must be a list");
      for (auto& e : inc["objects"]) Entry(e, parent, in);
    } else {
      Entry(inc, parent, in);
    }
    --includes_;
  }

  // Makes one object per row from a template. The expanded template gets its tokens replaced, a
  // name built from the base name and row number, and a shifted position, and then goes through
  // Object like a handwritten entry. A count of 0 makes nothing, but the entry is still checked.
  void Repeat(const json& j, GameObject* parent, const Place& at) {
    const std::string& file = at.file;
    static const std::set<std::string> keys = {"repeat", "name", "step", "template", "templates", "from"};
    for (auto& [k, v] : j.items())
      if (!keys.count(k)) throw SceneLoadError(file + ": repeat entry has unknown key \"" + k + "\"");
    if (!j["repeat"].is_number_integer() || j["repeat"].get<int>() < 0 || j["repeat"].get<int>() > 1000)
      throw SceneLoadError(file + ": \"repeat\" must be a whole number from 0 to 1000");
    if (!j.contains("name") || !j["name"].is_string()) throw SceneLoadError(file + ": repeat entry needs a \"name\"");
    std::string base = j["name"].get<std::string>();
    int count = j["repeat"].get<int>();
    int from = j.value("from", 0);
    // If both forms are given, the single "template" comes first and the list follows it.
    std::vector<json> templates;
    if (j.contains("template")) templates.push_back(j["template"]);
    if (j.contains("templates")) {
      if (!j["templates"].is_array() || j["templates"].empty())
        throw SceneLoadError(file + ": repeat \"" + base + "\": \"templates\" must be a non-empty list");
      for (auto& t : j["templates"]) templates.push_back(t);
    }
    if (templates.empty()) throw SceneLoadError(file + ": repeat \"" + base + "\" needs a \"template\"");
    double dx = 0, dy = 0;
    if (j.contains("step")) {
      auto& s = j["step"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
        throw SceneLoadError(file + ": repeat \"" + base + "\": \"step\" must be [dx, dy]");
      dx = s[0].get<double>();
      dy = s[1].get<double>();
    }
    for (int i = 0; i < count; ++i) {
      // The row number n picks the template and fills the tokens, while the plain index i drives
      // the step. With from = 2, three rows and two templates, n is 2, 3, 4 and the templates are
      // 0, 1, 0, yet the first row is not shifted.
      int n = from + i;
      Place row{at.file, at.baseDir, RepeatVars{true, n}, at.depth};
      // The prototype is expanded first so that tokens written in it are replaced too. The
      // replacement reaches the whole template, so tokens in a repeat nested inside it already
      // carry the outer row's number.
      json t = SubstAll(Expand(templates[n % templates.size()], file, 0), row.rv);
      // Overwrites any name the template brought along, as all rows would otherwise share it.
      t["name"] = RowName(base, n);
      double px = 0, py = 0, pz = 0;
      if (t.contains("pos")) ReadVec(t["pos"], px, py, pz, {row, base}, "pos");
      // The step is added to the template's own position, or to the origin if it has none. With x
      // = 10 and dx = 50 the rows stand at 10, 60 and 110; z is not stepped.
      t["pos"] = json::array({px + dx * i, py + dy * i, pz});
      Object(t, parent, row);
    }
  }

  // Applies "use": the object takes the prototype's entries, then its own over them.
  json Expand(const json& j, const std::string& file, int uses) {
    if (!j.is_object() || !j.contains("use")) return j;
    if (!j["use"].is_string()) throw SceneLoadError(file + ": \"use\" must name a prototype");
    std::string name = j["use"].get<std::string>();
    auto it = prototypes_.find(name);
    if (it == prototypes_.end()) throw SceneLoadError(file + ": unknown prototype \"" + name + "\"");
    // uses starts at 0, so a chain of 16 prototypes passes and the next one is refused.
    if (uses >= kMaxUses)
      throw SceneLoadError(file + ": prototype \"" + name + "\" starts from prototypes more than " +
                           std::to_string(kMaxUses) + " deep");
    json merged = Expand(it->second, file, uses + 1);
    for (auto& [k, v] : j.items())
      if (k != "use") merged[k] = v;
    return merged;
  }

  // Turns one entry into a scene object: expand, check name, keys and limits, create, then run the
  // readers. Reading "children" comes back here through Entry with this object as the parent.
  void Object(const json& raw, GameObject* parent, const Place& at) {
    const std::string& file = at.file;
    json expanded;
    // Without "use" this refers to the caller's JSON and copies nothing. Otherwise it refers to
    // expanded, which therefore has to live as long as j.
    const json& j = raw.contains("use") ? (expanded = Expand(raw, file, 0)) : raw;
    if (!j.contains("name") || !j["name"].is_string()) throw SceneLoadError(file + ": an object has no \"name\"");
    std::string name = j["name"].get<std::string>();
    Where w{at, name};
    // All keys are checked before the object is created, so a misspelt one is reported ahead of
    // any fault inside a component.
    for (auto& [k, v] : j.items()) {
      bool known = k == "name";
      for (auto& [key, reader] : Readers()) known = known || key == k;
      if (!known) Fail(w, "unknown component or key \"" + k + "\"");
    }
    // Also ends a prototype whose children use that same prototype, which would otherwise expand
    // without end; the object at depth 49 is refused.
    if (at.depth > kMaxDepth) Fail(w, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
    if (++objects_ > kMaxObjects)
      throw SceneLoadError(file + ": the scene makes more than " + std::to_string(kMaxObjects) + " objects");
    GameObject* o = scene_.Create(name, parent);
    // Walks the reader table and not the JSON, so the table's order holds however the file is
    // written.
    for (auto& [key, reader] : Readers())
      if (auto it = j.find(key); it != j.end()) (this->*reader)(key, *it, *o, w);
  }

  // ---- Readers of the entries and components of an object --------------------------------

  [[noreturn]] static void Fail(const Where& w, const std::string& what) {
    throw SceneLoadError(w.at.file + ": object \"" + w.name + "\": " + what);
  }

  // A single number fills all three parts. A list of two leaves z untouched, so the caller must
  // set z beforehand to the value it wants as default.
  static void ReadVec(const json& v, double& x, double& y, double& z, const Where& w, const char* key) {
    if (v.is_number()) {
      x = y = z = v.get<double>();
      return;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
      Fail(w, std::string("\"") + key + "\" must be [x, y] or [x, y, z]");
    for (auto& e : v)
      if (!e.is_number()) Fail(w, std::string("\"") + key + "\" must hold numbers");
    x = v[0].get<double>();
    y = v[1].get<double>();
    if (v.size() == 3) z = v[2].get<double>();
  }

  // Text such as "#ff8000" gives 1, 128/255 (about 0.5) and 0, with alpha 1 unless two more digits
  // follow. A list holds parts from 0 to 1; with three of them alpha keeps the default of Color.
  static Color ReadColor(const json& v, const Where& w) {
    Color c;
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      // Reads the two digits starting at the given index. It is called only after the length check
      // or fails by itself on a bad digit, for which 99 serves as a mark above 15.
      auto hex = [&](size_t at) -> float {
        unsigned x = 0;
        for (size_t i = at; i < at + 2; ++i) {
          char ch = s[i];
          unsigned d = (ch >= '0' && ch <= '9')   ? ch - '0'
                       : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                       : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                  : 99;
          if (d > 15) Fail(w, "bad colour \"" + s + "\"");
          x = x * 16 + d;
        }
        return static_cast<float>(x) / 255.0f;
      };
      // Has to precede the hex calls, which index the string without a check of their own.
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        Fail(w, "bad colour \"" + s + "\" (use #rrggbb or #rrggbbaa)");
      c.r = hex(1);
      c.g = hex(3);
      c.b = hex(5);
      c.a = s.size() == 9 ? hex(7) : 1.0f;
      return c;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(w, "a colour is \"#rrggbb\" or [r, g, b, a]");
    float* dst[4] = {&c.r, &c.g, &c.b, &c.a};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) Fail(w, "colour parts must be numbers");
      float f = v[i].get<float>();
      if (!(f >= 0 && f <= 1)) Fail(w, "colour parts must lie between 0 and 1");
      *dst[i] = f;
    }
    return c;
  }

  // A component is a JSON object; its entries go to read(key, value) one by one.
  template <class Fn>
  static void Entries(const std::string& key, const json& v, const Where& w, Fn&& read) {
    if (!v.is_object()) Fail(w, "\"" + key + "\" must be an object");
    for (auto& [k, e] : v.items()) read(k, e);
  }

  // Accepts one binding or a list of them; an empty list gives no bindings. Each is checked
  // against the registry here, so a wrong call or argument stops the load instead of showing up
  // when the control is used.
  static std::vector<Binding> ReadBindings(const json& v, const Where& w, const std::string& key) {
    std::vector<Binding> out;
    // A lone value is wrapped into a list of one, so a single loop serves both forms.
    const json list = v.is_array() ? v : json::array({v});
    for (auto& b : list) {
      if (!b.is_object() || !b.contains("call") || !b["call"].is_string())
        Fail(w, "\"" + key + "\" needs bindings like {\"call\": \"Class.Operation\", \"arg\": 1}");
      for (auto& [k, _] : b.items())
        if (k != "call" && k != "arg") Fail(w, "binding has unknown key \"" + k + "\"");
      Binding bd;
      bd.call = b["call"].get<std::string>();
      if (b.contains("arg")) {
        bd.hasArg = true;
        auto text = ValueText(b["arg"]);
        if (!text) Fail(w, "binding argument must be a text, number or true/false");
        bd.arg = *text;
      }
      if (Status s = Registry::Instance().CheckBinding(bd.call, bd.arg, bd.hasArg); !s) Fail(w, s.Error());
      out.push_back(std::move(bd));
    }
    return out;
  }

  // A text, flag or number of the file as the registry reads values.
  static std::optional<std::string> ValueText(const json& v) {
    // Whole numbers are tested before numbers in general, because the library counts them as both.
    // Null, lists and objects have no text form and give an empty result, which the binding and
    // state readers turn into an error.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return ShortestText(v.get<double>());
    return std::nullopt;
  }

  void ReadActive(const std::string&, const json& v, GameObject& o, const Where& w) {
    if (!v.is_boolean()) Fail(w, "\"active\" must be true or false");
    o.SetActive(v.get<bool>());
  }

  void ReadAnchor(const std::string&, const json& v, GameObject& o, const Where& w) {
    static const std::pair<const char*, Anchor> kAnchors[] = {{"bottom", Anchor::Bottom},
                                                              {"middle", Anchor::Middle},
                                                              {"top", Anchor::Top},
                                                              {"stretch", Anchor::Stretch},
                                                              {"fill", Anchor::Fill}};
    // Both a value that is not a string and a word that is not in the table end at the Fail below.
    if (v.is_string())
      for (const auto& [name, anchor] : kAnchors)
        if (v.get<std::string>() == name) {
          o.anchor = anchor;
          return;
        }
    Fail(w, "\"anchor\" must be \"bottom\", \"middle\", \"top\", \"stretch\" or \"fill\"");
  }

  void ReadPos(const std::string&, const json& v, GameObject& o, const Where& w) {
    ReadVec(v, o.localPosition.x, o.localPosition.y, o.localPosition.z, w, "pos");
  }

  void ReadRot(const std::string&, const json& v, GameObject& o, const Where& w) {
    // A single number turns the object about z alone, unlike the shared rule of ReadVec that fills
    // all three parts.
    if (v.is_number())
      o.localRotation.z = v.get<double>();
    else
      ReadVec(v, o.localRotation.x, o.localRotation.y, o.localRotation.z, w, "rot");
  }

  void ReadScale(const std::string&, const json& v, GameObject& o, const Where& w) {
    // Set first because [x, y] leaves z as it is; a flat scale thus keeps a depth factor of 1.
    o.localScale.z = 1;
    ReadVec(v, o.localScale.x, o.localScale.y, o.localScale.z, w, "scale");
  }

  void ReadSize(const std::string&, const json& v, GameObject& o, const Where& w) {
    // ReadVec either sets width and height or throws, so they need no start value; z is read and
    // dropped. A single number gives a square box, so 40 means 40 x 40.
    double width, height, z = 0;
    ReadVec(v, width, height, z, w, "size");
    if (width < 0 || height < 0) Fail(w, "\"size\" must not be negative");
    o.width = width;
    o.height = height;
  }

  // {"min": SIZE, "lines": N}: both optional (min defaults to the font size, lines to 1). The
  // rule must be one that can be met: the box holds one line of the smallest size at least.
  static TextFit ReadFit(const json& v, int fontSize, const GameObject& o, const Where& w) {
    if (!v.is_object()) Fail(w, "\"fit\" must be {\"min\": SIZE, \"lines\": N}");
    TextFit fit;
    fit.minSize = fontSize;
    for (auto& [k, e] : v.items()) {
      if (k == "min") {
        if (!e.is_number_integer() || e.get<int>() <= 0 || e.get<int>() > 400)
          Fail(w, "fit: \"min\" must be a whole number from 1 to 400");
        fit.minSize = e.get<int>();
      } else if (k == "lines") {
        if (!e.is_number_integer() || e.get<int>() < 1 || e.get<int>() > 20)
          Fail(w, "fit: \"lines\" must be a whole number from 1 to 20");
        fit.lines = e.get<int>();
      } else {
        Fail(w, "fit has unknown key \"" + k + "\"");
      }
    }
    if (fit.minSize > fontSize)
      Fail(w, "fit: the minimum size " + std::to_string(fit.minSize) + " is larger than the font size " +
                  std::to_string(fontSize));
    // The width and height come from "size", which the reader table applies before "text"; an
    // object without a size cannot have a fit rule.
    if (o.width <= 0 || o.height <= 0) Fail(w, "fit needs the object's \"size\": the box the text keeps inside");
    // For example, a minimum of 12 in a box of 200 x 10 is refused because 12 is more than the
    // height.
    if (fit.minSize > o.height || fit.minSize > o.width)
      Fail(w, "fit: the minimum size " + std::to_string(fit.minSize) + " does not fit the box " +
                  ShortestText(o.width) + " x " + ShortestText(o.height));
    return fit;
  }

  void ReadText(const std::string& key, const json& v, GameObject& o, const Where& w) {
    TextLabel l;
    // Only remembered while the entries are read, since the fit rule needs the final font size and
    // the library's default object type yields "fit" before "size". The pointer stays valid
    // because v outlives this call.
    const json* fit = nullptr;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k == "text") {
        if (!e.is_string()) Fail(w, "text must be a text");
        l.text = e.get<std::string>();
      } else if (k == "ru") {
        if (!e.is_string() || e.get<std::string>().empty()) Fail(w, "\"ru\" must be a text that is not empty");
        l.captionRU = e.get<std::string>();
      } else if (k == "color") {
        l.color = ReadColor(e, w);
      } else if (k == "size") {
        if (!e.is_number_integer() || e.get<int>() <= 0 || e.get<int>() > 400)
          Fail(w, "font size must be a whole number from 1 to 400");
        l.fontSize = e.get<int>();
      } else if (k == "align") {
        static const std::pair<const char*, TextAlign> aligns[] = {
            {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
        std::string a = e.is_string() ? e.get<std::string>() : "";
        bool found = false;
        // A value that is not a string became an empty text above, which matches no word and so
        // ends in the error below.
        for (auto& [word, align] : aligns)
          if (a == word) {
            l.align = align;
            found = true;
          }
        if (!found) Fail(w, "align must be left, center or right");
      } else if (k == "bold") {
        if (!e.is_boolean()) Fail(w, "bold must be true or false");
        l.bold = e.get<bool>();
      } else if (k == "fit") {
        fit = &e;
      } else {
        Fail(w, "text label has unknown key \"" + k + "\"");
      }
    });
    if (fit) l.fit = ReadFit(*fit, l.fontSize, o, w);
    // Waits until all entries are read, so it does not depend on whether "ru" or "text" comes
    // first. Without "ru" the label has only its plain text.
    if (!l.captionRU.empty()) l.captionEN = l.text;
    o.text = l;
  }

  void ReadImage(const std::string& key, const json& v, GameObject& o, const Where& w) {
    Image im;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k == "color") {
        im.color = ReadColor(e, w);
      } else if (k == "picture") {
        if (!e.is_string()) Fail(w, "picture must be a resource path");
        im.picture = e.get<std::string>();
      } else if (k == "radius") {
        if (!e.is_number_integer() || e.get<int>() < 0) Fail(w, "radius must be a whole number of pixels");
        im.cornerRadius = e.get<int>();
      } else {
        Fail(w, "image has unknown key \"" + k + "\"");
      }
    });
    o.image = im;
  }

  void ReadSlider(const std::string& key, const json& v, GameObject& o, const Where& w) {
    Slider s;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      // Handled ahead of the number check, which would refuse its true/false value.
      if (k == "toggle") {
        if (!e.is_boolean()) Fail(w, "slider \"toggle\" must be true or false");
        s.toggle = e.get<bool>();
        return;
      }
      if (!e.is_number()) Fail(w, "slider values must be numbers");
      // Picks the field to write by key; a null pointer marks an unknown key.
      double* dst = k == "value" ? &s.value : k == "min" ? &s.min : k == "max" ? &s.max : nullptr;
      if (!dst) Fail(w, "slider has unknown key \"" + k + "\"");
      *dst = e.get<double>();
    });
    o.slider = s;
  }

  // Starts from a fresh button and so must run before ReadStates, whose settings it would wipe
  // out. The value of "button" is itself the binding or list of bindings for a click.
  void ReadButton(const std::string& key, const json& v, GameObject& o, const Where& w) {
    o.button = Button{};
    o.button->onClick = ReadBindings(v, w, key);
  }

  // "states": {"selected": {"field": "Class.Field[i]", "is": value or [values]},
  //            "disabledLike": "SwatchObject"} on a button.
  void ReadStates(const std::string& key, const json& v, GameObject& o, const Where& w) {
    if (!o.button) Fail(w, "\"states\" belong to a button");
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k == "disabledLike") {
        if (!e.is_string() || e.get<std::string>().empty()) Fail(w, "\"disabledLike\" must name a scene object");
        o.button->disabledLike = e.get<std::string>();
      } else if (k == "selected") {
        if (!e.is_object() || !e.contains("field") || !e["field"].is_string() || !e.contains("is"))
          Fail(w, "\"selected\" must be {\"field\": \"Class.Field\", \"is\": value}");
        for (auto& [sk, _] : e.items())
          if (sk != "field" && sk != "is") Fail(w, "\"selected\" has unknown key \"" + sk + "\"");
        std::string field = e["field"].get<std::string>();
        // Checked at load time, so a misspelt field stops the load instead of leaving a state that
        // can never apply.
        if (!Registry::Instance().HasField(field)) Fail(w, "\"selected\" names no known field \"" + field + "\"");
        std::vector<std::string> values;
        // One value or a list, brought to the text form of ValueText: [1, true] is stored as "1"
        // and "true", and the number 1 and the text "1" become the same.
        const json list = e["is"].is_array() ? e["is"] : json::array({e["is"]});
        for (auto& x : list) {
          auto text = ValueText(x);
          if (!text) Fail(w, "\"selected\" values must be texts, numbers or true/false");
          values.push_back(*text);
        }
        if (values.empty()) Fail(w, "\"selected\" needs at least one value in \"is\"");
        o.button->selectedField = field;
        o.button->selectedValues = std::move(values);
      } else {
        Fail(w, "\"states\" has unknown key \"" + k + "\"");
      }
    });
  }

  // Shared by the four pointer keys, each of which has its own row in the reader table. The
  // handlers are created by whichever key comes first and kept for the others, so one key does not
  // erase another. The last branch is onExit, so a fifth key would need a branch of its own.
  void ReadPointer(const std::string& key, const json& v, GameObject& o, const Where& w) {
    if (!o.pointer) o.pointer = PointerHandlers{};
    auto& p = *o.pointer;
    (key == "onDown"    ? p.onDown
     : key == "onUp"    ? p.onUp
     : key == "onEnter" ? p.onEnter
                        : p.onExit) = ReadBindings(v, w, key);
  }

  void ReadScroll(const std::string& key, const json& v, GameObject& o, const Where& w) {
    ScrollView sv;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k != "vertical" || !e.is_boolean()) Fail(w, "scroll has unknown key \"" + k + "\"");
      sv.vertical = e.get<bool>();
    });
    o.scroll = sv;
  }

  void ReadParticles(const std::string& key, const json& v, GameObject& o, const Where& w) {
    ParticleEffect p;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k == "color")
        p.color = ReadColor(e, w);
      else if (k == "playing" && e.is_boolean())
        p.playing = e.get<bool>();
      else
        Fail(w, "particles has unknown key \"" + k + "\"");
    });
    o.particles = p;
  }

  void ReadAudio(const std::string& key, const json& v, GameObject& o, const Where& w) {
    AudioPlayer a;
    Entries(key, v, w, [&](const std::string& k, const json& e) {
      if (k == "clip" && e.is_string())
        a.clip = e.get<std::string>();
      else if (k == "loop" && e.is_boolean())
        a.loop = e.get<bool>();
      else
        Fail(w, "audio has unknown key \"" + k + "\"");
    });
    o.audio = a;
  }

  // Each item is a class name alone or an object with "type" and optional "fields". Controllers
  // are made, configured and attached in list order.
  void ReadControllers(const std::string&, const json& v, GameObject& o, const Where& w) {
    if (!v.is_array()) Fail(w, "\"controllers\" must be a list");
    for (auto& c : v) {
      std::string type;
      json fields = json::object();
      if (c.is_string()) {
        type = c.get<std::string>();
      } else if (c.is_object() && c.contains("type") && c["type"].is_string()) {
        type = c["type"].get<std::string>();
        for (auto& [k, _] : c.items())
          if (k != "type" && k != "fields") Fail(w, "controller entry has unknown key \"" + k + "\"");
        if (c.contains("fields")) fields = c["fields"];
        if (!fields.is_object()) Fail(w, "controller fields must be an object");
      } else {
        Fail(w, "a controller is a class name or {\"type\": ..., \"fields\": {...}}");
      }
      // The registry creates the controller by name; an empty result means that it knows no such
      // class.
      auto ctl = Registry::Instance().MakeController(type);
      if (!ctl) Fail(w, "unknown controller \"" + type + "\"");
      for (auto& [k, e] : fields.items()) {
        std::string val = ValueText(e).value_or("");
        // The controller itself decides which fields and values it takes; a refusal stops the
        // load.
        if (!ctl->Configure(k, val))
          Fail(w, "controller " + type + " cannot take field \"" + k + "\" = \"" + val + "\"");
      }
      // Attached only once all fields are set, and ownership moves into this call, so ctl must not
      // be used afterwards.
      scene_.Attach(&o, std::move(ctl));
    }
  }

  void ReadChildren(const std::string&, const json& v, GameObject& o, const Where& w) {
    if (!v.is_array()) Fail(w, "\"children\" must be a list");
    // Same file, folder and repetition, one level deeper; this is the step that kMaxDepth limits.
    Place inside{w.at.file, w.at.baseDir, w.at.rv, w.at.depth + 1};
    for (auto& c : v) Entry(c, &o, inside);
  }

  // Does nothing, but its row in the reader table makes "comment" a known key, which Object would
  // otherwise refuse. The value may be of any type.
  void ReadComment(const std::string&, const json&, GameObject&, const Where&) {}

  Scene& scene_;
  std::map<std::string, json> prototypes_;
  int includes_ = 0;
  size_t objects_ = 0;
};

// Reports the first required name the scene does not find, together with who needs it. It must run
// after the whole load, as the object may come from any include or repeat.
void CheckRequired(const std::string& file, Scene& scene) {
  for (auto& [name, who] : Registry::Instance().Required())
    if (!scene.Find(name))
      throw SceneLoadError(file + ": scene has no active object \"" + name + "\" (needed by " + who + ")");
}

}  // namespace

// On a throw, the objects made so far stay in the scene, as nothing here takes them out again.
void LoadSceneFile(const std::string& path, Scene& scene) {
  Loader l(scene);
  l.LoadFile(path);
  CheckRequired(path, scene);
}

// fileName is used only in messages and is not opened. With checkRequired false, a partial scene
// that lacks the required objects can be loaded.
void LoadSceneText(const std::string& text, const std::string& fileName, const std::string& baseDir, Scene& scene,
                   bool checkRequired) {
  Loader l(scene);
  l.LoadText(text, fileName, baseDir);
  if (checkRequired) CheckRequired(fileName, scene);
}

}  // namespace platform
