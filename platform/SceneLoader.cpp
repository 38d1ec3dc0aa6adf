#include "platform/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/NumberText.h"
#include "platform/Registry.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Substitutions for one repetition of a repeated object.
struct RepeatVars {
  bool active = false;
  int n = 0;
};

class Loader {
 public:
  Loader(Scene& scene) : scene_(scene) {}

  void LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneLoadError(path + ": cannot read the scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(ss.str(), path, std::filesystem::path(path).parent_path().string());
  }

  void LoadText(const std::string& text, const std::string& file, const std::string& baseDir) {
    json doc = Parse(text, file);
    if (!doc.is_object()) throw SceneLoadError(file + ": the scene file must hold a JSON object");
    for (auto& [k, v] : doc.items()) {
      if (k != "objects" && k != "screen" && k != "prototypes")
        throw SceneLoadError(file + ": unknown top-level entry \"" + k + "\"");
    }
    if (doc.contains("prototypes")) {
      if (!doc["prototypes"].is_object()) throw SceneLoadError(file + ": \"prototypes\" must be an object");
      for (auto& [k, v] : doc["prototypes"].items()) prototypes_[k] = v;
    }
    if (doc.contains("screen")) {
      auto& s = doc["screen"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
          s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
        throw SceneLoadError(file + ": \"screen\" must be [width, height] in whole pixels");
      scene_.SetScreenSize(s[0].get<int>(), s[1].get<int>());
    }
    if (!doc.contains("objects") || !doc["objects"].is_array())
      throw SceneLoadError(file + ": the scene file needs an \"objects\" list");
    for (auto& o : doc["objects"]) Entry(o, nullptr, file, baseDir, {});
  }

 private:
  json Parse(const std::string& text, const std::string& file) {
    try {
      return json::parse(text);
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      auto p = what.find("parse error");
      throw SceneLoadError(file + ": not valid JSON (" + (p == std::string::npos ? what : what.substr(p)) + ")");
    }
  }

  static std::string Subst(const std::string& s, const RepeatVars& rv) {
    if (!rv.active || s.find('{') == std::string::npos) return s;
    std::string out;
    for (size_t i = 0; i < s.size();) {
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

  void Entry(const json& j, GameObject* parent, const std::string& file, const std::string& baseDir,
             const RepeatVars& rv) {
    if (!j.is_object()) throw SceneLoadError(file + ": every object entry must be a JSON object");
    if (j.contains("include")) {
      if (j.size() != 1 || !j["include"].is_string())
        throw SceneLoadError(file + ": an include entry holds only \"include\": \"file\"");
      std::string rel = j["include"].get<std::string>();
      if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
        throw SceneLoadError(file + ": include \"" + rel + "\" must name a file inside the scene folder");
      std::string path = (std::filesystem::path(baseDir) / rel).string();
      if (++depth_ > 16) throw SceneLoadError(file + ": includes nested too deeply");
      std::ifstream in(path, std::ios::binary);
      if (!in) throw SceneLoadError(path + ": cannot read the scene file (included by " + file + ")");
      std::stringstream ss;
      ss << in.rdbuf();
      json inc = Parse(ss.str(), path);
      std::string incDir = std::filesystem::path(path).parent_path().string();
      if (inc.is_array()) {
        for (auto& e : inc) Entry(e, parent, path, incDir, rv);
      } else if (inc.is_object() && !inc.contains("name") && inc.contains("objects")) {
        // A part file with prototypes of its own: {"prototypes": {...}, "objects": [...]}.
        for (auto& [k, v] : inc.items())
          if (k != "objects" && k != "prototypes")
            throw SceneLoadError(path + ": unknown top-level entry \"" + k + "\"");
        if (inc.contains("prototypes")) {
          if (!inc["prototypes"].is_object()) throw SceneLoadError(path + ": \"prototypes\" must be an object");
          for (auto& [k, v] : inc["prototypes"].items()) prototypes_[k] = v;
        }
        if (!inc["objects"].is_array()) throw SceneLoadError(path + ": \"objects\" must be a list");
        for (auto& e : inc["objects"]) Entry(e, parent, path, incDir, rv);
      } else {
        Entry(inc, parent, path, incDir, rv);
      }
      --depth_;
      return;
    }
    if (j.contains("repeat")) {
      Repeat(j, parent, file, baseDir);
      return;
    }
    Object(j, parent, file, baseDir, rv);
  }

  void Repeat(const json& j, GameObject* parent, const std::string& file, const std::string& baseDir) {
    static const std::set<std::string> keys = {"repeat", "name", "step", "template", "templates", "from"};
    for (auto& [k, v] : j.items())
      if (!keys.count(k)) throw SceneLoadError(file + ": repeat entry has unknown key \"" + k + "\"");
    if (!j["repeat"].is_number_integer() || j["repeat"].get<int>() < 0 || j["repeat"].get<int>() > 1000)
      throw SceneLoadError(file + ": \"repeat\" must be a whole number from 0 to 1000");
    if (!j.contains("name") || !j["name"].is_string()) throw SceneLoadError(file + ": repeat entry needs a \"name\"");
    std::string base = j["name"].get<std::string>();
    int count = j["repeat"].get<int>();
    int from = j.value("from", 0);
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
      int n = from + i;
      RepeatVars rv{true, n};
      json t = SubstAll(Expand(templates[n % templates.size()], file), rv);
      t["name"] = RowName(base, n);
      double px = 0, py = 0, pz = 0;
      if (t.contains("pos")) ReadVec(t["pos"], px, py, pz, file, base, "pos");
      t["pos"] = json::array({px + dx * i, py + dy * i, pz});
      Object(t, parent, file, baseDir, rv);
    }
  }

  // Applies "use": the object takes the prototype's entries, then its own over them.
  json Expand(const json& j, const std::string& file) {
    if (!j.is_object() || !j.contains("use")) return j;
    if (!j["use"].is_string()) throw SceneLoadError(file + ": \"use\" must name a prototype");
    std::string name = j["use"].get<std::string>();
    auto it = prototypes_.find(name);
    if (it == prototypes_.end()) throw SceneLoadError(file + ": unknown prototype \"" + name + "\"");
    json merged = Expand(it->second, file);
    for (auto& [k, v] : j.items())
      if (k != "use") merged[k] = v;
    return merged;
  }

  [[noreturn]] void Fail(const std::string& file, const std::string& obj, const std::string& what) {
    throw SceneLoadError(file + ": object \"" + obj + "\": " + what);
  }

  void ReadVec(const json& v, double& x, double& y, double& z, const std::string& file, const std::string& obj,
               const char* key) {
    if (v.is_number()) {
      x = y = z = v.get<double>();
      return;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
      Fail(file, obj, std::string("\"") + key + "\" must be [x, y] or [x, y, z]");
    for (auto& e : v)
      if (!e.is_number()) Fail(file, obj, std::string("\"") + key + "\" must hold numbers");
    x = v[0].get<double>();
    y = v[1].get<double>();
    if (v.size() == 3) z = v[2].get<double>();
  }

  Color ReadColor(const json& v, const std::string& file, const std::string& obj) {
    Color c;
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      auto hex = [&](size_t at) -> float {
        unsigned x = 0;
        for (size_t i = at; i < at + 2; ++i) {
          char ch = s[i];
          unsigned d = (ch >= '0' && ch <= '9')   ? ch - '0'
                       : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                       : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                  : 99;
          if (d > 15) Fail(file, obj, "bad colour \"" + s + "\"");
          x = x * 16 + d;
        }
        return static_cast<float>(x) / 255.0f;
      };
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        Fail(file, obj, "bad colour \"" + s + "\" (use #rrggbb or #rrggbbaa)");
      c.r = hex(1);
      c.g = hex(3);
      c.b = hex(5);
      c.a = s.size() == 9 ? hex(7) : 1.0f;
      return c;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(file, obj, "a colour is \"#rrggbb\" or [r, g, b, a]");
    float* dst[4] = {&c.r, &c.g, &c.b, &c.a};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) Fail(file, obj, "colour parts must be numbers");
      float f = v[i].get<float>();
      if (!(f >= 0 && f <= 1)) Fail(file, obj, "colour parts must lie between 0 and 1");
      *dst[i] = f;
    }
    return c;
  }

  std::vector<Binding> ReadBindings(const json& v, const std::string& file, const std::string& obj, const char* key) {
    std::vector<Binding> out;
    const json list = v.is_array() ? v : json::array({v});
    for (auto& b : list) {
      if (!b.is_object() || !b.contains("call") || !b["call"].is_string())
        Fail(file, obj, std::string("\"") + key + "\" needs bindings like {\"call\": \"Class.Operation\", \"arg\": 1}");
      for (auto& [k, _] : b.items())
        if (k != "call" && k != "arg") Fail(file, obj, "binding has unknown key \"" + k + "\"");
      Binding bd;
      bd.call = b["call"].get<std::string>();
      if (b.contains("arg")) {
        bd.hasArg = true;
        auto& a = b["arg"];
        if (a.is_string())
          bd.arg = a.get<std::string>();
        else if (a.is_boolean())
          bd.arg = a.get<bool>() ? "true" : "false";
        else if (a.is_number_integer())
          bd.arg = std::to_string(a.get<long long>());
        else if (a.is_number())
          bd.arg = ShortestText(a.get<double>());
        else
          Fail(file, obj, "binding argument must be a text, number or true/false");
      }
      if (Status s = Registry::Instance().CheckBinding(bd.call, bd.arg, bd.hasArg); !s) Fail(file, obj, s.Error());
      out.push_back(std::move(bd));
    }
    return out;
  }

  void Object(const json& raw, GameObject* parent, const std::string& file, const std::string& baseDir,
              const RepeatVars& rv) {
    json j = Expand(raw, file);
    if (!j.contains("name") || !j["name"].is_string()) throw SceneLoadError(file + ": an object has no \"name\"");
    std::string name = j["name"].get<std::string>();
    static const std::set<std::string> keys = {
        "name",   "active", "pos",     "rot",    "scale",  "size",      "text",  "image",       "slider",   "button",
        "onDown", "onUp",   "onEnter", "onExit", "scroll", "particles", "audio", "controllers", "children", "comment"};
    for (auto& [k, v] : j.items())
      if (!keys.count(k)) Fail(file, name, "unknown component or key \"" + k + "\"");

    GameObject* o = scene_.Create(name, parent);
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(file, name, "\"active\" must be true or false");
      o->SetActive(j["active"].get<bool>());
    }
    if (j.contains("pos"))
      ReadVec(j["pos"], o->localPosition.x, o->localPosition.y, o->localPosition.z, file, name, "pos");
    if (j.contains("rot")) {
      auto& r = j["rot"];
      if (r.is_number())
        o->localRotation.z = r.get<double>();
      else
        ReadVec(r, o->localRotation.x, o->localRotation.y, o->localRotation.z, file, name, "rot");
    }
    if (j.contains("scale")) {
      auto& s = j["scale"];
      o->localScale.z = 1;
      ReadVec(s, o->localScale.x, o->localScale.y, o->localScale.z, file, name, "scale");
    }
    if (j.contains("size")) {
      double w, h, z = 0;
      ReadVec(j["size"], w, h, z, file, name, "size");
      if (w < 0 || h < 0) Fail(file, name, "\"size\" must not be negative");
      o->width = w;
      o->height = h;
    }
    if (j.contains("text")) {
      auto& t = j["text"];
      if (!t.is_object()) Fail(file, name, "\"text\" must be an object");
      TextLabel l;
      for (auto& [k, v] : t.items()) {
        if (k == "text") {
          if (!v.is_string()) Fail(file, name, "text must be a text");
          l.text = v.get<std::string>();
        } else if (k == "color") {
          l.color = ReadColor(v, file, name);
        } else if (k == "size") {
          if (!v.is_number_integer() || v.get<int>() <= 0 || v.get<int>() > 400)
            Fail(file, name, "font size must be a whole number from 1 to 400");
          l.fontSize = v.get<int>();
        } else if (k == "align") {
          std::string a = v.is_string() ? v.get<std::string>() : "";
          if (a == "left")
            l.align = TextAlign::Left;
          else if (a == "center")
            l.align = TextAlign::Center;
          else if (a == "right")
            l.align = TextAlign::Right;
          else
            Fail(file, name, "align must be left, center or right");
        } else if (k == "bold") {
          if (!v.is_boolean()) Fail(file, name, "bold must be true or false");
          l.bold = v.get<bool>();
        } else {
          Fail(file, name, "text label has unknown key \"" + k + "\"");
        }
      }
      o->text = l;
    }
    if (j.contains("image")) {
      auto& t = j["image"];
      if (!t.is_object()) Fail(file, name, "\"image\" must be an object");
      Image im;
      for (auto& [k, v] : t.items()) {
        if (k == "color")
          im.color = ReadColor(v, file, name);
        else if (k == "picture") {
          if (!v.is_string()) Fail(file, name, "picture must be a resource path");
          im.picture = v.get<std::string>();
        } else if (k == "radius") {
          if (!v.is_number_integer() || v.get<int>() < 0) Fail(file, name, "radius must be a whole number of pixels");
          im.cornerRadius = v.get<int>();
        } else
          Fail(file, name, "image has unknown key \"" + k + "\"");
      }
      o->image = im;
    }
    if (j.contains("slider")) {
      auto& t = j["slider"];
      if (!t.is_object()) Fail(file, name, "\"slider\" must be an object");
      Slider s;
      for (auto& [k, v] : t.items()) {
        if (k == "toggle") {
          if (!v.is_boolean()) Fail(file, name, "slider \"toggle\" must be true or false");
          s.toggle = v.get<bool>();
          continue;
        }
        if (!v.is_number()) Fail(file, name, "slider values must be numbers");
        if (k == "value")
          s.value = v.get<double>();
        else if (k == "min")
          s.min = v.get<double>();
        else if (k == "max")
          s.max = v.get<double>();
        else
          Fail(file, name, "slider has unknown key \"" + k + "\"");
      }
      o->slider = s;
    }
    if (j.contains("button")) o->button = Button{ReadBindings(j["button"], file, name, "button")};
    for (const char* k : {"onDown", "onUp", "onEnter", "onExit"}) {
      if (!j.contains(k)) continue;
      if (!o->pointer) o->pointer = PointerHandlers{};
      auto b = ReadBindings(j[k], file, name, k);
      std::string key = k;
      if (key == "onDown")
        o->pointer->onDown = b;
      else if (key == "onUp")
        o->pointer->onUp = b;
      else if (key == "onEnter")
        o->pointer->onEnter = b;
      else
        o->pointer->onExit = b;
    }
    if (j.contains("scroll")) {
      auto& t = j["scroll"];
      if (!t.is_object()) Fail(file, name, "\"scroll\" must be an object");
      ScrollView sv;
      for (auto& [k, v] : t.items()) {
        if (k == "vertical" && v.is_boolean())
          sv.vertical = v.get<bool>();
        else
          Fail(file, name, "scroll has unknown key \"" + k + "\"");
      }
      o->scroll = sv;
    }
    if (j.contains("particles")) {
      auto& t = j["particles"];
      if (!t.is_object()) Fail(file, name, "\"particles\" must be an object");
      ParticleEffect p;
      for (auto& [k, v] : t.items()) {
        if (k == "color")
          p.color = ReadColor(v, file, name);
        else if (k == "playing" && v.is_boolean())
          p.playing = v.get<bool>();
        else
          Fail(file, name, "particles has unknown key \"" + k + "\"");
      }
      o->particles = p;
    }
    if (j.contains("audio")) {
      auto& t = j["audio"];
      if (!t.is_object()) Fail(file, name, "\"audio\" must be an object");
      AudioPlayer a;
      for (auto& [k, v] : t.items()) {
        if (k == "clip" && v.is_string())
          a.clip = v.get<std::string>();
        else if (k == "loop" && v.is_boolean())
          a.loop = v.get<bool>();
        else
          Fail(file, name, "audio has unknown key \"" + k + "\"");
      }
      o->audio = a;
    }
    if (j.contains("controllers")) {
      auto& cs = j["controllers"];
      if (!cs.is_array()) Fail(file, name, "\"controllers\" must be a list");
      for (auto& c : cs) {
        std::string type;
        json fields = json::object();
        if (c.is_string())
          type = c.get<std::string>();
        else if (c.is_object() && c.contains("type") && c["type"].is_string()) {
          type = c["type"].get<std::string>();
          for (auto& [k, _] : c.items())
            if (k != "type" && k != "fields") Fail(file, name, "controller entry has unknown key \"" + k + "\"");
          if (c.contains("fields")) fields = c["fields"];
          if (!fields.is_object()) Fail(file, name, "controller fields must be an object");
        } else
          Fail(file, name, "a controller is a class name or {\"type\": ..., \"fields\": {...}}");
        auto ctl = Registry::Instance().MakeController(type);
        if (!ctl) Fail(file, name, "unknown controller \"" + type + "\"");
        for (auto& [k, v] : fields.items()) {
          std::string val = v.is_string()           ? v.get<std::string>()
                            : v.is_boolean()        ? (v.get<bool>() ? "true" : "false")
                            : v.is_number_integer() ? std::to_string(v.get<long long>())
                            : v.is_number()         ? ShortestText(v.get<double>())
                                                    : "";
          if (!ctl->Configure(k, val))
            Fail(file, name, "controller " + type + " cannot take field \"" + k + "\" = \"" + val + "\"");
        }
        scene_.Attach(o, std::move(ctl));
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) Fail(file, name, "\"children\" must be a list");
      for (auto& c : j["children"]) Entry(c, o, file, baseDir, rv);
    }
  }

  Scene& scene_;
  std::map<std::string, json> prototypes_;
  int depth_ = 0;
};

void CheckRequired(const std::string& file, Scene& scene) {
  for (auto& [name, who] : Registry::Instance().Required())
    if (!scene.Find(name))
      throw SceneLoadError(file + ": scene has no active object \"" + name + "\" (needed by " + who + ")");
}

}  // namespace

void LoadSceneFile(const std::string& path, Scene& scene) {
  Loader l(scene);
  l.LoadFile(path);
  CheckRequired(path, scene);
}

void LoadSceneText(const std::string& text, const std::string& fileName, const std::string& baseDir, Scene& scene,
                   bool checkRequired) {
  Loader l(scene);
  l.LoadText(text, fileName, baseDir);
  if (checkRequired) CheckRequired(fileName, scene);
}

}  // namespace platform
