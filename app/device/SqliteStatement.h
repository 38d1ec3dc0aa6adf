#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

// One prepared statement, finalized when it goes out of scope. Prepare failures are kept:
// Step() then answers with the prepare's code, so a caller checks one result.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, const char* sql) { Prepare(db, sql); }
  ~SqliteStatement() { sqlite3_finalize(st_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  int Prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(st_);
    st_ = nullptr;
    prepared_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    return prepared_;
  }
  void Finalize() {
    sqlite3_finalize(st_);
    st_ = nullptr;
    prepared_ = SQLITE_MISUSE;
  }
  bool Ok() const { return prepared_ == SQLITE_OK && st_ != nullptr; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return Ok() ? sqlite3_step(st_) : prepared_; }
  // Ready to run again with new values; earlier values are cleared.
  void Reset() {
    if (!st_) return;
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  void Bind(int i, const std::string& text) {
    sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindStatic(int i, const char* text) { sqlite3_bind_text(st_, i, text, -1, SQLITE_STATIC); }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
  void Bind(int i, double v) { sqlite3_bind_double(st_, i, v); }

  int Type(int col) const { return sqlite3_column_type(st_, col); }
  int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }
  double Real(int col) const { return sqlite3_column_double(st_, col); }
  // The column as text (empty for NULL), with embedded NULs kept.
  std::string Text(int col) const {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }

  // Runs sql and gives the first column of its first row as text; the step's code (SQLITE_ROW
  // when a row came).
  static int FirstText(sqlite3* db, const char* sql, std::string& out) {
    SqliteStatement st(db, sql);
    int rc = st.Step();
    if (rc == SQLITE_ROW) out = st.Text(0);
    return rc;
  }

 private:
  sqlite3_stmt* st_ = nullptr;
  int prepared_ = SQLITE_MISUSE;
};
