/*
 * Implements a tree of scene objects: world transforms are worked out from local ones by walking
 * up the parents, and objects are created, copied, found by name and removed. Parents own their
 * children and objects own their controllers, while the name index and the controller list hold
 * bare pointers to the same things and have to be kept in step with what is freed. Destroy only
 * queues an object; EndFrame takes its whole subtree out of both lists and then frees it. A
 * counter raised at each index change makes remembered name look-ups stale.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;

// Turns (x, y) counter-clockwise in place when y points up: 90 degrees takes (1, 0) to (0, 1).
// Both results are computed before either is stored, since each needs the old x and y. A zero
// angle leaves the values exactly as they were.
void RotateXY(double deg, double& x, double& y) {
  if (deg == 0) return;
  double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
  double nx = x * c - y * s, ny = x * s + y * c;
  x = nx;
  y = ny;
}
}  // namespace

// Replaces whatever out held: base "Row" gives "Row" for n = 0 and "Row (3)" for n = 3.
void RowNameInto(std::string& out, std::string_view base, int n) {
  out.assign(base);
  if (n == 0) return;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(" (").append(digits, end).append(")");
}

std::string RowName(std::string_view base, int n) {
  std::string name;
  RowNameInto(name, base, n);
  return name;
}

// ---- GameObject -------------------------------------------------------------------------

bool GameObject::ActiveInHierarchy() const {
  // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

GameObject* GameObject::Child(int n) const {
  if (n < 0 || n >= ChildCount()) return nullptr;
  return children_[n].get();
}

int GameObject::SiblingIndex() const {
  // The root has no parent and so no index; SetSiblingIndex takes the -1 as a reason to do
  // nothing.
  if (!parent_) return -1;
  const auto& list = parent_->children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  int from = SiblingIndex();
  if (from < 0) return;
  auto& list = parent_->children_;
  // The index is where the object ends up, counted after it has been taken out: in A B C D, moving
  // A to 2 gives B C A D. Values outside the list go to the nearest end.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (to == from) return;
  // Ownership is held here while the emptied slot is erased, so the object survives the move and
  // pointers to it stay valid.
  std::unique_ptr<GameObject> me = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(me));
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::GetChild(std::string_view name, std::string_view neededBy) const {
  if (GameObject* c = FindChild(name)) return c;
  // Lacks throws, so no return is needed after it.
  Lacks("has no child \"" + std::string(name) + "\"", neededBy);
}

// Searches depth first: a child's whole subtree is tried before the next sibling, so a deep match
// under the first child wins over the second child itself. Inactive objects match too.
GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (auto* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

GameObject* GameObject::GetDescendant(std::string_view name, std::string_view neededBy) const {
  if (GameObject* d = FindDescendant(name)) return d;
  Lacks("has nothing named \"" + std::string(name) + "\" below it", neededBy);
}

TextLabel& GameObject::GetLabel(std::string_view neededBy) {
  if (!text) Lacks("has no text label", neededBy);
  return *text;
}

Image& GameObject::GetImage(std::string_view neededBy) {
  if (!image) Lacks("has no image", neededBy);
  return *image;
}

Slider& GameObject::GetSlider(std::string_view neededBy) {
  if (!slider) Lacks("has no slider", neededBy);
  return *slider;
}

TextLabel& GameObject::GetLabelInOrBelow(std::string_view neededBy) {
  if (TextLabel* l = LabelInOrBelow()) return *l;
  Lacks("holds no text label", neededBy);
}

void GameObject::Lacks(std::string_view what, std::string_view neededBy) const {
  std::string line = "scene object \"";
  line.append(name_).append("\" ").append(what).append(" (needed by ").append(neededBy).append(")");
  throw SceneFault(line);
}

// The local offset is scaled, then rotated, then added to the parent's world position. With a
// parent at (100, 50), scale 2 and rotation 90, local (10, 0) becomes (20, 0), then (0, 20), and
// ends at (100, 70). z is simply added, without scale.
Vec3 GameObject::Position() const {
  if (!parent_) return localPosition;
  Vec3 p = parent_->Position();
  double x = localPosition.x * parent_->WorldScaleX();
  double y = localPosition.y * parent_->WorldScaleY();
  RotateXY(parent_->WorldRotationZ(), x, y);
  return {p.x + x, p.y + y, p.z + localPosition.z};
}

// Undoes the steps of Position in reverse order: subtract the parent's position, rotate back, then
// divide by the scale. An axis with parent scale 0 cannot be inverted, so its offset is stored
// undivided rather than dividing by zero.
void GameObject::SetPosition(const Vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 p = parent_->Position();
  double x = world.x - p.x, y = world.y - p.y;
  RotateXY(-parent_->WorldRotationZ(), x, y);
  double sx = parent_->WorldScaleX(), sy = parent_->WorldScaleY();
  localPosition = {sx != 0 ? x / sx : x, sy != 0 ? y / sy : y, world.z - p.z};
}

// Rotation adds up and scale multiplies along the chain of parents. Nothing is cached, so a change
// to an ancestor shows at the next call.
double GameObject::WorldRotationZ() const { return localRotation.z + (parent_ ? parent_->WorldRotationZ() : 0.0); }
double GameObject::WorldScaleX() const { return localScale.x * (parent_ ? parent_->WorldScaleX() : 1.0); }
double GameObject::WorldScaleY() const { return localScale.y * (parent_ ? parent_->WorldScaleY() : 1.0); }

// The delta runs along the object's own rotated axes but is measured in world units: at world
// rotation 90, a delta of (5, 0) moves it 5 up in world space, whatever the scale.
void GameObject::Translate(const Vec3& delta) {
  double x = delta.x, y = delta.y;
  RotateXY(WorldRotationZ(), x, y);
  Vec3 p = Position();
  SetPosition({p.x + x, p.y + y, p.z + delta.z});
}

void GameObject::Rotate(const Vec3& degrees) {
  localRotation = localRotation + degrees;
  // Keep angles in [0, 360) so a long-running rotation never loses precision.
  localRotation.z = std::fmod(localRotation.z, 360.0);
  // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
  if (localRotation.z < 0) localRotation.z += 360.0;
}

TextLabel* GameObject::LabelInOrBelow() {
  if (text) return &*text;
  for (auto& c : children_)
    if (auto* l = c->LabelInOrBelow()) return l;
  return nullptr;
}

void GameObject::PlayParticles(bool withChildren) {
  if (particles) particles->playing = true;
  if (withChildren)
    for (auto& c : children_) c->PlayParticles(true);
}

void GameObject::StopParticles(bool withChildren) {
  if (particles) particles->playing = false;
  if (withChildren)
    for (auto& c : children_) c->StopParticles(true);
}

// ---- Scene ------------------------------------------------------------------------------

Scene::Scene() : root_(std::make_unique<GameObject>()) {
  // The root is set up by hand and not put into the name index, so look-ups by name do not return
  // it.
  root_->name_ = "";
  root_->scene_ = this;
}

Scene::~Scene() = default;

const std::vector<std::unique_ptr<GameObject>>& Scene::Roots() const { return root_->children_; }

namespace {

// Moves or grows the object and everything below it by its anchor for a screen dy pixels taller.
void FollowScreenHeight(GameObject& o, double dy) {
  // For a screen going from 1920 to 2400, dy is 480: Middle moves up 240, Top moves up 480,
  // Stretch grows by 480, and Fill moves up 240 while growing by 480. A shrinking height stops at
  // 0.
  switch (o.anchor) {
    case Anchor::Bottom:
      break;
    case Anchor::Middle:
      o.localPosition.y += dy / 2;
      break;
    case Anchor::Top:
      o.localPosition.y += dy;
      break;
    case Anchor::Stretch:
      o.height = std::max(0.0, o.height + dy);
      break;
    case Anchor::Fill:
      o.localPosition.y += dy / 2;
      o.height = std::max(0.0, o.height + dy);
      break;
  }
  // Children get the full dy, not the amount their parent moved or grew.
  for (const auto& child : o.Children()) FollowScreenHeight(*child, dy);
}

}  // namespace

void Scene::SetScreenSize(int w, int h) {
  // Taken before screenHeight_ is overwritten, as it needs the old height. A change of width alone
  // moves nothing.
  const double dy = static_cast<double>(h) - screenHeight_;
  screenWidth_ = w;
  screenHeight_ = h;
  if (dy != 0) FollowScreenHeight(*root_, dy);
}

GameObject* Scene::Create(const std::string& name, GameObject* parent) {
  if (!parent) parent = root_.get();
  auto o = std::make_unique<GameObject>();
  o->name_ = name;
  o->parent_ = parent;
  o->scene_ = this;
  GameObject* raw = o.get();
  parent->children_.push_back(std::move(o));
  IndexName(raw);
  return raw;
}

void Scene::IndexName(GameObject* o) {
  // Raising the counter invalidates all remembered look-ups at once, including pointers to the
  // index's vectors, which the push below may change from one object to several.
  ++generation_;
  byName_[o->name_].push_back(o);
}

void Scene::UnindexName(GameObject* o) {
  ++generation_;
  auto it = byName_.find(o->name_);
  if (it == byName_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), o), v.end());
  // Names without objects leave the index, so a name that is present has at least one.
  if (v.empty()) byName_.erase(it);
}

void Scene::Rename(GameObject* o, const std::string& name) {
  // Must come before the new name is set, because the index entry is found by the current name.
  // The object then joins the end of the new name's list.
  UnindexName(o);
  o->name_ = name;
  IndexName(o);
}

// Returns one object directly, a pointer to the index's list for a shared name, or an empty
// result. Empty results are remembered too, so asking again for an absent name is cheap. A
// returned list is valid only until the index changes.
Scene::Named Scene::Look(std::string_view name) const {
  auto look = [&]() -> Named {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return {};
    return it->second.size() == 1 ? Named{it->second.front(), nullptr} : Named{nullptr, &it->second};
  };
  // Names over 31 bytes do not fit an entry and go to the index each time.
  if (name.size() > sizeof(Recent::name)) return look();
  const size_t hash = std::hash<std::string_view>{}(name);
  // Two places for each hash: two names often asked that meet still both stay.
  const uint64_t wide = hash;  // size_t has 32 bits in the browser
  // Folds the upper hash bits into the lower ones and picks one of 256 pairs, so the index is even
  // and the pair is set[0] and set[1].
  Recent* set = &recent_[((wide ^ (wide >> 32)) % (kRecent / 2)) * 2];
  for (int way = 0; way < 2; ++way) {
    const Recent& r = set[way];
    // The hash is compared before the bytes to reject most other names cheaply; the bytes then
    // rule out equal hashes of different names.
    if (r.generation == generation_ && r.hash == hash && r.size == name.size() &&
        std::memcmp(r.name, name.data(), name.size()) == 0)
      return r.objects;
  }
  // A stale first place is filled first; otherwise the second is overwritten. Within one
  // generation the first name to settle therefore stays, and later ones compete for the second
  // place.
  Recent& r = set[0].generation != generation_ ? set[0] : set[1];
  r.hash = hash;
  r.generation = generation_;
  r.objects = look();
  r.size = static_cast<uint8_t>(name.size());
  std::memcpy(r.name, name.data(), name.size());
  return r.objects;
}

GameObject* Scene::Find(std::string_view name) const {
  const Named named = Look(name);
  // Activity is tested at each call and not remembered, since Look stores only which objects bear
  // the name. Of several, the first active one in index order is returned.
  if (named.one) return named.one->ActiveInHierarchy() ? named.one : nullptr;
  if (named.many)
    for (GameObject* o : *named.many)
      if (o->ActiveInHierarchy()) return o;
  return nullptr;
}

GameObject* Scene::Get(std::string_view name, std::string_view neededBy) const {
  if (GameObject* o = Find(name)) return o;
  throw SceneFault("scene has no active object \"" + std::string(name) + "\" (needed by " + std::string(neededBy) +
                   ")");
}

GameObject* Scene::FindAny(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return nullptr;
  return it->second.front();
}

// The object takes ownership; controllers_ keeps a bare pointer in order of attachment, so a
// removal has to clear both.
Controller* Scene::Attach(GameObject* o, std::unique_ptr<Controller> c) {
  c->gameObject = o;
  Controller* raw = c.get();
  o->controllers.push_back(std::move(c));
  controllers_.push_back(raw);
  return raw;
}

// Builds a copy whose parent pointer is set but which is not yet among the parent's children; the
// caller must add it. State is copied member by member, so a new GameObject member needs a line
// here to reach clones. Removed controllers and destroyed children are left out.
std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& src, GameObject* parent, const std::string& name) {
  auto o = std::make_unique<GameObject>();
  o->name_ = name;
  o->active_ = src.active_;
  o->parent_ = parent;
  o->scene_ = this;
  o->localPosition = src.localPosition;
  o->localRotation = src.localRotation;
  o->localScale = src.localScale;
  o->width = src.width;
  o->height = src.height;
  o->anchor = src.anchor;
  o->text = src.text;
  o->image = src.image;
  o->slider = src.slider;
  o->button = src.button;
  o->pointer = src.pointer;
  o->scroll = src.scroll;
  o->particles = src.particles;
  o->audio = src.audio;
  // The parent is indexed and gets its controllers before its children, which sets their order in
  // both lists.
  IndexName(o.get());
  for (auto& c : src.controllers)
    if (!c->removed) Attach(o.get(), c->Clone());
  for (auto& child : src.children_)
    if (!child->destroyed) o->children_.push_back(CloneTree(*child, o.get(), child->name_));
  return o;
}

GameObject* Scene::Instantiate(const GameObject& original, const Vec3& worldPosition, const Vec3& rotation,
                               GameObject* parent) {
  if (!parent) parent = root_.get();
  auto copy = CloneTree(original, parent, original.name_ + "(Clone)");
  GameObject* raw = copy.get();
  // Joins only after cloning has finished, so an object can be copied under itself without the
  // copy being cloned in turn.
  parent->children_.push_back(std::move(copy));
  // The rotation is stored relative to the parent, while the position below is converted from
  // world space.
  raw->localRotation = rotation;
  raw->SetPosition(worldPosition);
  return raw;
}

void Scene::Destroy(GameObject* object) {
  // The flag keeps an object from being queued twice. Only the object itself is marked; its
  // descendants go with it in EndFrame.
  if (!object || object->destroyed || object == root_.get()) return;
  object->destroyed = true;
  pendingDestroy_.push_back(object);
}

// Has to run before the subtree is freed, or the name index and controllers_ would keep dangling
// pointers.
void Scene::UnindexTree(GameObject* o) {
  UnindexName(o);
  for (auto& c : o->controllers) {
    auto it = std::find(controllers_.begin(), controllers_.end(), c.get());
    if (it != controllers_.end()) controllers_.erase(it);
  }
  for (auto& c : o->children_) UnindexTree(c.get());
}

void Scene::EndFrame() {
  // Controllers removed by RemoveSelf leave their objects now.
  bool anyRemoved = false;
  for (Controller* c : controllers_) anyRemoved |= c->removed;
  if (anyRemoved) {
    // The list is rebuilt in its old order. The erase below frees the controller, so c must not be
    // used after it.
    std::vector<Controller*> keep;
    for (Controller* c : controllers_) {
      if (!c->removed) {
        keep.push_back(c);
        continue;
      }
      auto& list = c->gameObject->controllers;
      list.erase(
          std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Controller>& p) { return p.get() == c; }),
          list.end());
    }
    controllers_ = std::move(keep);
  }
  if (pendingDestroy_.empty()) return;
  // Works on a separate list, so an object queued while these are being freed waits for the next
  // call.
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (GameObject* o : pending) {
    // An object may sit below another destroyed object that is already gone: look it up
    // from the root before touching it.
    bool alive = false;
    // Only addresses are compared, so o is not dereferenced. If A and its child B are both queued,
    // A first, freeing A frees B, and B is then not found and skipped.
    FindFirst([&](GameObject& x) { return alive = (&x == o); });
    if (!alive) continue;
    UnindexTree(o);
    auto& siblings = o->parent_->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; }),
                   siblings.end());
  }
}

// Walks parents first with its own stack, without passing the root. Children are pushed in reverse
// so the first is popped first: A with children B and C, then D, gives A, B, C, D. The predicate
// must not free objects, since the stack holds bare pointers to them.
bool Scene::FindFirst(const std::function<bool(GameObject&)>& pred) const {
  std::vector<GameObject*> stack;
  for (auto it = root_->children_.rbegin(); it != root_->children_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (pred(*o)) return true;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  return false;
}

void Scene::ForEach(const std::function<void(GameObject&)>& visit) const {
  // Answering false each time keeps the search from stopping early, so it reaches the whole tree.
  FindFirst([&](GameObject& o) {
    visit(o);
    return false;
  });
}

}  // namespace platform
