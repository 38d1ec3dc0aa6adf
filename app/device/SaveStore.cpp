/*
 * Wraps a SqliteStore in the SaveStore interface, and moves the saved game between a store and a
 * SavedRows map. A view either owns its store, when opened here, or borrows one already open.
 * Reading and replacing both walk the key table, while the check walks the rows themselves.
 * Replacing does not check, so CheckSavedRows belongs before ReplaceSavedRows.
 */
#include "app/device/SaveStore.h"

#include "app/device/SqliteStore.h"

namespace {

class SqliteSaveStore : public SaveStore {
 public:
  SqliteSaveStore(SqliteStore* store, std::unique_ptr<SqliteStore> owned, std::string dir)
      : store_(store), owned_(std::move(owned)), dir_(std::move(dir)) {}
  platform::Prefs& Values() override { return *store_; }
  bool CommitAndWait() override {
    // Commit's outcome is read from the store's health afterwards, so the answer covers the
    // store's state and not this one call alone.
    store_->Commit();
    return store_->Healthy();
  }
  bool RefreshSoundCopy() override { return store_->RefreshBackup(); }
  std::string SoundCopyPath() const override { return store_->BackupPath(); }
  const std::string& Dir() const override { return dir_; }

 private:
  SqliteStore* store_;
  std::unique_ptr<SqliteStore> owned_;
  std::string dir_;
};

}  // namespace

std::unique_ptr<SaveStore> OpenSaveStore(const std::string& dir, std::string& error) {
  auto store = SqliteStore::Open(dir, error);
  if (!store) return nullptr;
  SqliteStore* raw = store.get();
  return std::make_unique<SqliteSaveStore>(raw, std::move(store), dir);
}

std::unique_ptr<SaveStore> ViewSaveStore(platform::Prefs& prefs, const std::string& dir) {
  auto* store = dynamic_cast<SqliteStore*>(&prefs);
  if (!store) return nullptr;
  // Without an owned pointer the view only borrows, so prefs must outlive it.
  return std::make_unique<SqliteSaveStore>(store, nullptr, dir);
}

SavedRows ReadSavedRows(const platform::Prefs& prefs) {
  SavedRows rows;
  for (const SavedKey& k : SavedKeys()) {
    // Skipping absent keys keeps "not stored" apart from a stored 0 or empty text;
    // ReplaceSavedRows later deletes such keys.
    if (!prefs.HasKey(k.key)) continue;
    switch (k.kind) {
      case SavedKind::Int:
      case SavedKind::Flag:
        rows[k.key] = prefs.GetInt(k.key);
        break;
      case SavedKind::Float:
        rows[k.key] = prefs.GetFloat(k.key);
        break;
      case SavedKind::Double:
        rows[k.key] = prefs.GetDouble(k.key);
        break;
      default:
        rows[k.key] = prefs.GetString(k.key);
    }
  }
  return rows;
}

std::string CheckSavedRows(const SavedRows& rows) {
  for (const auto& [key, value] : rows) {
    const SavedKey* k = FindSavedKey(key);
    if (!k) return "unknown key " + QuotedForMessage(key);
    std::string why = CheckSavedValue(*k, value);
    if (!why.empty()) return why;
  }
  if (!rows.count(SavedGameMarker()))
    return std::string("no saved game in it (the key \"") + SavedGameMarker() + "\" is missing)";
  return "";
}

// Keys missing from rows are deleted, so no value of the replaced game stays beside the new ones.
// The setter follows the type each value holds, not the key's kind, and rows outside the table are
// ignored.
bool ReplaceSavedRows(SaveStore& store, const SavedRows& rows) {
  platform::Prefs& p = store.Values();
  for (const SavedKey& k : SavedKeys()) {
    auto it = rows.find(k.key);
    if (it == rows.end()) {
      p.DeleteKey(k.key);
      continue;
    }
    const SavedValue& v = it->second;
    if (auto* i = std::get_if<int32_t>(&v))
      p.SetInt(k.key, *i);
    else if (auto* f = std::get_if<float>(&v))
      p.SetFloat(k.key, *f);
    else if (auto* d = std::get_if<double>(&v))
      p.SetDouble(k.key, *d);
    else
      p.SetString(k.key, std::get<std::string>(v));
  }
  return store.CommitAndWait();
}
