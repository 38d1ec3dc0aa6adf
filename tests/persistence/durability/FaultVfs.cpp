/*
 * Passes SQLite's file calls on to the default VFS and keeps beside them, per path, a model of
 * what a disk would hold after a power cut. Write() and Truncate() queue an operation once the
 * real call has succeeded, Sync() replays the queue onto the durable image, and SurvivePowerCut()
 * rebuilds the files from that image plus a random fate for each queued operation. Counters, plan
 * and models share one process-wide State. Arm() has to come before the files are opened if a cut
 * is to be simulated, because only Open() loads a file's starting content into its model.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace fault_vfs {
namespace {

struct Op {
  bool truncate = false;
  sqlite3_int64 offset = 0;
  std::vector<unsigned char> data;  // the bytes of a write
};

struct Track {
  std::vector<unsigned char> durable;  // the content a power cut cannot take away
  std::vector<Op> pending;             // written since the last sync
};

// Once set, cut stays set until Arm(). An entry in sizes outlives Close() and Arm(), since a
// closed file still takes room on the disk; files holds only the models gathered since the last
// Arm() or SurvivePowerCut().
struct State {
  Plan plan;
  Counts counts;
  bool cut = false;
  bool fired = false;
  std::map<std::string, Track> files;
  std::map<std::string, sqlite3_int64> sizes;  // every file open through the VFS, as it is now
};

State& S() {
  static State s;
  return s;
}

long Held() {
  long n = 0;
  for (auto& [path, size] : S().sizes) n += static_cast<long>(size);
  return n;
}

// SQLite hands over szOsFile raw bytes and runs no constructor, so path is a pointer that Open()
// allocates and Close() deletes. base must stay the first member, or the casts from sqlite3_file*
// would not hold.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path;
};

// A null name finds the default VFS. Register() does not make "faulty" the default, otherwise
// these calls would come back to themselves.
sqlite3_vfs* Real() { return sqlite3_vfs_find(nullptr); }
sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
Track& T(sqlite3_file* f) { return S().files[*reinterpret_cast<File*>(f)->path]; }

void Apply(std::vector<unsigned char>& image, const Op& op) {
  if (op.truncate) {
    image.resize(static_cast<size_t>(op.offset));
    return;
  }
  size_t end = static_cast<size_t>(op.offset) + op.data.size();
  // Grow before copying. A write past the end leaves zeros in the gap: 2 bytes at offset 6 of a
  // 4-byte image make it 8 long, with bytes 4 and 5 zero.
  if (image.size() < end) image.resize(end, 0);
  std::memcpy(image.data() + op.offset, op.data.data(), op.data.size());
}

// Works after a cut too, so that handles can still be released. The model stays, pending
// operations included: closing a file does not sync it.
int Close(sqlite3_file* f) {
  auto* file = reinterpret_cast<File*>(f);
  int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  delete file->path;
  return rc;
}

int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  if (S().cut) return SQLITE_IOERR_READ;
  return R(f)->pMethods->xRead(R(f), buf, n, off);
}

int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  State& s = S();
  if (s.cut) return SQLITE_IOERR_WRITE;
  ++s.counts.writes;
  // The count includes this write and starts at 1, so a plan value of -1 never matches. The write
  // that cuts the power reaches neither the real file nor the model.
  if (s.counts.writes == s.plan.cutAtWrite) {
    s.cut = true;
    return SQLITE_IOERR_WRITE;
  }
  if (s.counts.writes == s.plan.failWrite) {
    s.fired = true;
    return s.plan.failWriteAsFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  const std::string& path = *reinterpret_cast<File*>(f)->path;
  sqlite3_int64& size = s.sizes[path];
  sqlite3_int64 end = off + n;
  // Only growth costs budget. With a budget of 100, 90 held and this file 40 long, 20 bytes at
  // offset 30 end at 50 and just fit; at offset 31 they would need 101 and fail. This does not set
  // fired.
  if (s.plan.byteBudget >= 0 && end > size && Held() + (end - size) > s.plan.byteBudget) return SQLITE_FULL;
  int rc = R(f)->pMethods->xWrite(R(f), buf, n, off);
  if (rc == SQLITE_OK && end > size) size = end;
  if (rc == SQLITE_OK) {
    Op op;
    op.offset = off;
    // Copied, because SQLite may reuse its buffer as soon as the call returns.
    op.data.assign(static_cast<const unsigned char*>(buf), static_cast<const unsigned char*>(buf) + n);
    T(f).pending.push_back(std::move(op));
  }
  return rc;
}

// Not counted as a write, so no plan can aim at it. It stays pending like a write, and a power cut
// may undo it.
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (S().cut) return SQLITE_IOERR_TRUNCATE;
  int rc = R(f)->pMethods->xTruncate(R(f), size);
  if (rc == SQLITE_OK) S().sizes[*reinterpret_cast<File*>(f)->path] = size;
  if (rc == SQLITE_OK) {
    Op op;
    op.truncate = true;
    op.offset = size;
    T(f).pending.push_back(std::move(op));
  }
  return rc;
}

int Sync(sqlite3_file* f, int flags) {
  State& s = S();
  if (s.cut) return SQLITE_IOERR_FSYNC;
  ++s.counts.syncs;
  // Returns before the queue is replayed, so everything written since the previous sync is still
  // at risk.
  if (s.counts.syncs == s.plan.cutAtSync) {
    s.cut = true;
    return SQLITE_IOERR_FSYNC;
  }
  if (s.counts.syncs == s.plan.failSync) {
    s.fired = true;
    return SQLITE_IOERR_FSYNC;
  }
  int rc = R(f)->pMethods->xSync(R(f), flags);
  if (rc == SQLITE_OK) {
    Track& t = T(f);
    // Oldest first, so that overlapping writes and truncations end in the state the real file has.
    for (const Op& op : t.pending) Apply(t.durable, op);
    t.pending.clear();
  }
  return rc;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (S().cut) return SQLITE_IOERR_FSTAT;
  return R(f)->pMethods->xFileSize(R(f), size);
}
int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }

// Shared memory is the real file's: the store runs in exclusive locking mode, where WAL needs
// none, but the copy it refreshes opens its log the ordinary way for a moment. Its -shm file
// takes room on the disk like any other (growing it fails on a full disk, as on Linux).
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  State& s = S();
  if (s.cut) return SQLITE_IOERR_SHMMAP;
  sqlite3_int64& held = s.sizes[*reinterpret_cast<File*>(f)->path + "-shm"];
  // Pages count from 0: mapping page 1 with a size of 32768 needs 65536 bytes.
  sqlite3_int64 end = static_cast<sqlite3_int64>(page + 1) * size;
  if (extend && end > held && s.plan.byteBudget >= 0 && Held() + (end - held) > s.plan.byteBudget)
    return SQLITE_IOERR_SHMSIZE;
  int rc = R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
  if (rc == SQLITE_OK && extend && end > held) held = end;
  return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  if (deleteFlag) S().sizes.erase(*reinterpret_cast<File*>(f)->path + "-shm");
  return R(f)->pMethods->xShmUnmap(R(f), deleteFlag);
}

// Version 2 brings in the shared-memory methods that WAL needs; the two null entries belong to
// version 3, memory-mapped reads, which SQLite then does not use.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  State& s = S();
  auto* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose only when pMethods is set, so it stays null on every failing path and is
  // filled in last.
  file->base.pMethods = nullptr;
  if (s.cut) return SQLITE_CANTOPEN;
  ++s.counts.opens;
  if (s.counts.opens == s.plan.failOpen) {
    s.fired = true;
    return SQLITE_CANTOPEN;
  }
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(Real()->szOsFile));
  std::memset(file->real, 0, static_cast<size_t>(Real()->szOsFile));
  int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    sqlite3_free(file->real);
    return rc;
  }
  file->path = new std::string(name ? name : "");
  sqlite3_int64 size = 0;
  file->real->pMethods->xFileSize(file->real, &size);
  s.sizes[*file->path] = size;
  // A second open must keep the existing model, or bytes not yet synced would pass as durable.
  if (!s.files.count(*file->path)) {
    // A file found at its first open counts as durable as it is.
    Track t;
    t.durable.resize(static_cast<size_t>(size));
    if (size > 0) file->real->pMethods->xRead(file->real, t.durable.data(), static_cast<int>(size), 0);
    s.files[*file->path] = std::move(t);
  }
  file->base.pMethods = &kMethods;
  (void)vfs;
  return SQLITE_OK;
}

// A deletion counts as durable at once: with its model gone, SurvivePowerCut() does not bring the
// file back.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (S().cut) return SQLITE_IOERR_DELETE;
  S().files.erase(name);
  S().sizes.erase(name);
  return Real()->xDelete(Real(), name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (S().cut) return SQLITE_IOERR_ACCESS;
  return Real()->xAccess(Real(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return Real()->xFullPathname(Real(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
void DlError(sqlite3_vfs*, int n, char* msg) { Real()->xDlError(Real(), n, msg); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return Real()->xDlSym(Real(), h, sym); }
void DlClose(sqlite3_vfs*, void* h) { Real()->xDlClose(Real(), h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return Real()->xRandomness(Real(), n, out); }
int Sleep(sqlite3_vfs*, int us) { return Real()->xSleep(Real(), us); }
int CurrentTime(sqlite3_vfs*, double* t) { return Real()->xCurrentTime(Real(), t); }
int GetLastError(sqlite3_vfs*, int n, char* out) {
  return Real()->xGetLastError ? Real()->xGetLastError(Real(), n, out) : 0;
}

}  // namespace

void Register() {
  // Static because SQLite keeps the pointer for as long as the VFS is registered.
  static sqlite3_vfs vfs;
  static bool done = false;
  if (done) return;
  done = true;
  std::memset(&vfs, 0, sizeof vfs);
  vfs.iVersion = 1;
  vfs.szOsFile = sizeof(File);
  vfs.mxPathname = Real()->mxPathname;
  vfs.zName = "faulty";
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  sqlite3_vfs_register(&vfs, 0);
}

void Arm(const Plan& plan) {
  State& s = S();
  s.plan = plan;
  s.counts = {};
  s.cut = false;
  s.fired = false;
  // The sizes stay, because files still open go on counting against the byte budget.
  s.files.clear();
}

const Counts& Seen() { return S().counts; }
// Takes effect at the next growth; a budget below what is already held still lets writes inside
// the existing size through.
void SetByteBudget(long bytes) { S().plan.byteBudget = bytes; }
long BytesHeld() { return Held(); }
bool PowerIsCut() { return S().cut; }
bool FaultFired() { return S().fired; }

// Leaves the power cut, so Arm() must run before the files can be opened again.
void SurvivePowerCut(std::mt19937& random) {
  for (auto& [path, t] : S().files) {
    std::vector<unsigned char> image = t.durable;
    for (Op& op : t.pending) {
      // Each operation draws its own fate, so a later one can land without an earlier one. If a
      // 4-byte append to a 4-byte file is lost and the next append lands, bytes 4 to 7 read as
      // zeros.
      switch (random() % 3) {
        case 0:
          break;  // never reached the disk
        case 1:
          Apply(image, op);
          break;
        default:
          // A truncation has no bytes to garble, so it lands in two cases of three.
          if (!op.truncate)
            for (auto& b : op.data) b = static_cast<unsigned char>(random());
          Apply(image, op);
      }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  // The next open then reads the rewritten file as its durable content.
  S().files.clear();
}

}  // namespace fault_vfs
