#pragma once
// The case store: one SQLite 3 database file with every saved case as one
// row of case_data and one row of store-wide data in case_extra (the last id
// handed out, the ordered class list, the store's type mark).
//
// Every public operation opens the file, does its work and closes it; loops
// over many cases open a bracket (OpenDb ... CloseDb) and use the NoOpen
// operations on that one connection. Nothing throws: failures return false,
// -1 or 0 and leave the reason in ErrorText.
//
// Safety: every value goes in as a bound parameter; an operation of several
// statements runs in one transaction, so a crash leaves all of it or none;
// the journal stays the rollback journal (the store stays one file, which
// older copies of the program read); a busy store is waited for, up to a
// timeout.
//
// Units: recordrows.cpp (connections, transactions, the rows and id lists),
// singlecase.cpp (a case with its remark file: the save and delete
// commands), storetxn.cpp (the files an operation makes for its
// transaction, and the recovery of what killed operations left),
// storecheck.cpp (opening, the page check, repairs), storereason.cpp (why
// a step failed, in Chinese), remarkfile.cpp (remark names), storeops.cpp
// (the whole-store operations), olddata.cpp (the old case file).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cases/recorddata.h"
#include "common/appdir.h"

struct sqlite3;
struct sqlite3_stmt;
struct TCaseSearchCond;
class StoreTxn;

// Where the whole-store operations report their progress (the main window
// hands its remark editor): AddLine appends one line, SetText replaces the
// whole text. Either may be empty.
struct TStoreProgress {
  std::function<void(const std::string& line)> AddLine;
  std::function<void(const std::string& text)> SetText;
};

// Base name of the database file (Kavro.db), the remark folder (Kavro_f),
// the old case file (Kavro.dat) and the compaction file (Kavro_back.db).
inline constexpr std::string_view DbBaseName = "Kavro";

// The mark of a case store of this program in case_extra.baseType.
inline constexpr std::string_view kCaseStoreType = "KavroData";

// Longest file name, in bytes, the file systems of the program folder take.
inline constexpr size_t kMaxFileNameBytes = 255;

// The highest case id a store may hold: 2^31 - 2, so that the next id and
// every loop bound stay inside a 32-bit int. A row whose id lies outside
// 1..kMaxCaseId is damaged: it is skipped by every reading and reported
// once, when the store is opened.
inline constexpr int kMaxCaseId = 2147483646;

// The 15 classes of a new store, in order.
const std::vector<std::string>& DefaultClassList();

class MRecordBase {
 public:
  static constexpr int kColumns = 17;
  using Columns = std::array<std::string, kColumns>;

  MRecordBase();
  ~MRecordBase();
  MRecordBase(const MRecordBase&) = delete;
  MRecordBase& operator=(const MRecordBase&) = delete;

  std::string ProgramDir;  // folder of the remark folder, with a trailing '/'
  std::string DbPath;      // the database file
  int PrimaryId = 0;       // the last case id handed out; 0 in a new store
  std::string ErrorText;   // the last error
  // What the user should hear once after OpenBase succeeded (damaged rows
  // that are skipped); empty when nothing.
  std::string OpenNotice;

  // Opens or creates the store at path. 0 on success, -1 on failure. A
  // missing file, or one without any table, becomes a new store; a case
  // table of ours without its extra table gets that table. A file that is
  // not an SQLite database, is damaged, or whose tables are not both of
  // ours with every one of our columns (another program's, only
  // case_extra, a case_data of another shape) is refused untouched: the
  // schema is read before anything is made.
  // A case_extra.primaryId below the highest stored id is raised to it.
  // programDir: where Kavro_f/ and dat/ live (the program's folder).
  // convert: take over the older case file dat/Kavro.dat (ConvertOldData);
  // then 1 after a conversion and 2 when the old file could not be taken
  // over (it is kept, the store is open and unchanged); in both cases
  // ErrorText holds the message to show. The convert flag also marks the
  // program's own opening, which first finishes or undoes what operations
  // cut short by a kill or a power cut left (RecoverNotes).
  int OpenBase(const std::string& path, bool convert, const std::string& programDir = AppDir());
  // Opens an existing store for reading only: nothing is created, repaired
  // or written, now or by later operations of this object. 0, or -1 when
  // the file is missing, is no SQLite database or is no whole case store
  // (both tables with every one of our columns, the check of OpenBase).
  // PrimaryId is the higher of case_extra.primaryId and the highest id.
  int OpenSource(const std::string& path, const std::string& programDir = AppDir());

  int GetMaxId() const { return PrimaryId; }
  // Why the last connection, opening or page check failed, in Chinese
  // (empty when nothing was said), for the operations that add it to their
  // own message.
  const std::string& LastReason() const { return reason_; }

  // The ids of the stored cases (rows with an id in 1..kMaxCaseId), in
  // ascending order, or descending when newestFirst; at most limit of them
  // when limit > 0. Works inside a bracket or opens and closes by itself.
  // False when the store cannot be read (ErrorText says why).
  bool ReadCaseIds(std::vector<int>& ids, bool newestFirst = false, int limit = 0);
  // SQLite's quick check of every page of the file; false with ErrorText
  // when the file is damaged (then *damaged is set) or cannot be read.
  bool CheckPages(bool* damaged = nullptr);

  // Whether the file is known to be damaged: the check of every page found
  // it so (MarkDamaged, from the check the window runs after the start),
  // or a read of this object met a damaged page. Nothing is written into
  // such a file: every statement that would write is refused while it is
  // prepared, and the operations that write refuse first, saying why
  // (RefuseDamaged), so that a later repair finds the file as it was.
  // ClearData ends the mark; a restore is followed by the program's end.
  bool Damaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }
  // When the file is damaged: ErrorText = text with the reason, and true.
  bool RefuseDamaged(const char* text);

  // Stores the record as a new case with id PrimaryId + 1 (written into the
  // record also when storing fails); returns the id or -1.
  int AddRecord(TRecordData& rec);
  int AddRecordNoOpen(TRecordData& rec);
  // Sets columns 2..17 of case id to the record (its own id is not used).
  // True when the statement ran, also when no case has that id.
  bool ModifyRecord(int id, const TRecordData& rec);
  bool ModifyRecordNoOpen(int id, const TRecordData& rec);
  // True when the statement ran, also when no case had that id.
  bool DeleteRecord(int id);
  bool DeleteRecordNoOpen(int id);
  // Reads case id into rec. False when there is no such case (rec and
  // ErrorText untouched) or the query failed (ErrorText says why).
  bool GetRecord(int id, TRecordData& rec);
  bool GetRecordNoOpen(int id, TRecordData& rec);
  // The same for a row whose id may lie outside 1..kMaxCaseId.
  bool GetRowNoOpen(long long id, TRecordData& rec);
  // --- Reading some columns only (the searches and the tree, which look at
  // a few fields of every case). A mask holds ColumnBit(c) of each column c
  // read; the fields of the other columns get what ColumnsToRecord gives an
  // empty text, and the fields read are exactly what GetRecordNoOpen gives.
  using ColumnMask = uint32_t;
  static constexpr ColumnMask ColumnBit(int c) { return ColumnMask{1} << c; }
  // GetRecordNoOpen with the columns of mask.
  bool GetFieldsNoOpen(int id, ColumnMask mask, TRecordData& rec);
  // Inside a bracket: every stored case (ids in 1..kMaxCaseId, ascending,
  // each once) whose row meets the SQL condition where (empty: every row),
  // read with the columns of mask and handed to each. where names columns
  // through ColumnSql and takes its values only as parameters, which bind
  // sets. False with ErrorText when the store cannot be read or where
  // cannot be prepared (what was handed over is then no whole answer).
  // each returns false to end the scan (the result is then false, with
  // ErrorText untouched). newestFirst: descending ids.
  bool ScanCasesNoOpen(ColumnMask mask, const std::string& where, const std::function<void(sqlite3_stmt*)>& bind,
                       const std::function<bool(int id, const TRecordData& rec)>& each, bool newestFirst = false);
  // Column c of case_data in SQL: its quoted name, or NULL when the table
  // has no column of exactly that name (it then reads as an empty text, as
  // in GetRecordNoOpen). Inside a bracket; "" when the table's columns
  // cannot be read.
  std::string ColumnSql(int c);

  // The whole-number ids of the damaged rows (outside 1..kMaxCaseId),
  // ascending; inside a bracket or by itself.
  bool ReadDamagedIds(std::vector<long long>& ids);

  // Whether a new case can get an id; false with ErrorText when the ids
  // are used up (the next would pass kMaxCaseId) or the store cannot be
  // read.
  bool CanAddCase();

  // --- A case together with its remark file (the save and delete commands;
  // cases/singlecase.cpp). Each makes its files through a StoreTxn, so that
  // a kill, a power cut or a failed step leaves every stored case with its
  // remark file holding its stored text, and no file that no case names.
  // Writes a remark file at path; false with error (the message to show).
  using RemarkWriter = std::function<bool(const std::string& path, std::string& error)>;
  // Stores rec as a new case with its remark file: takes a free remark name
  // (into rec.remarkFile, the path into remarkPath), has write() write the
  // file, then adds the case. The new id, or -1 with ErrorText; a failed
  // add leaves no remark file behind.
  int AddCase(TRecordData& rec, const RemarkWriter& write, std::string& remarkPath);
  // Stores rec over case id with its remark file at remarkPath: write()
  // writes the new file beside the old one, the case is stored, and then
  // the new file takes the old one's place (a start after a kill finishes
  // or undoes that by the case's stored text). An empty remarkPath (the
  // stored name could not be used) first gets a new remark name, which goes
  // again when the case cannot be stored. False with ErrorText.
  bool ModifyCase(int id, TRecordData& rec, const RemarkWriter& write, std::string& remarkPath);
  // Deletes case id, then its remark file at remarkPath (empty: none), or
  // whatever has its name (a FIFO, a link, an empty folder); a kill between
  // the two leaves the file to the next start, which removes it when no
  // case names it. False with ErrorText: the case is kept with its file, or
  // (ErrorText says so, and *caseGone is set) the case is gone and only its
  // file is left, for the next start to remove, or a folder that holds
  // anything is in the file's place, which stays.
  bool DeleteCase(int id, const std::string& remarkPath, bool* caseGone = nullptr);

  // A bracket: one connection for a run of NoOpen operations. Brackets nest;
  // the connection closes with the outermost CloseDb.
  bool OpenDb();
  void CloseDb();
  bool IsOpen() const { return db_ != nullptr; }
  // One transaction over many NoOpen operations inside a bracket: all of
  // them are kept by Commit, none by Rollback (or by a crash).
  bool BeginTransaction();
  // A read transaction: the reads of a long loop see one state of the store
  // and take its lock once, not once a read.
  bool BeginReadTransaction();
  bool CommitTransaction();
  void RollbackTransaction();

  // The ordered class list of case_extra. Blank names are never written and
  // never read back.
  bool GetClassList(std::vector<std::string>& list);
  bool SetClassList(const std::vector<std::string>& list);

  // The store's type mark equals type exactly.
  bool CheckBaseType(std::string_view type);

  // --- Remark files (Kavro_f/ under ProgramDir; cases/remarkfile.cpp)
  // For one operation that names many cases (an import, a conversion): per
  // base name ("name_YYYYMMDDhhmm"), the first counter ("_k", -1 for the
  // bare name) not yet found taken. Every name below it was taken during the
  // operation, which removes no remark file until it ends, so the search for
  // the first free name starts there: thousands of cases of one name and
  // minute are named in constant time each, under the very names a search
  // from the start would give them.
  struct RemarkNameMemo {
    std::unordered_map<std::string, long> next;  // per base name, the first counter not yet taken
    // The names of the remark folder with their letters in lower case, read
    // once for the operation (when a name with letters needs them), and the
    // names it took.
    bool listed = false;
    std::unordered_set<std::string> folded;
  };
  std::string RemarkFolder() const;
  // The first free remark file name of the record ("name_YYYYMMDDhhmm",
  // then "_0", "_1", ...) in remarkFile and its full path as the result. The
  // name is taken exclusively (an empty file is created under it, the remark
  // folder too when missing), so two cases can never share one; the caller
  // writes the remark over it. files: the transaction that takes the name
  // (notes it before the file is made); none: the name is taken unnoted.
  // names: the memo of the operation that names many cases (see
  // RemarkNameMemo); none for a single case.
  std::string MakeRemarkFileName(const TRecordData& rec, std::string& remarkFile, StoreTxn* files = nullptr,
                                 RemarkNameMemo* names = nullptr);
  // The first remark file name of the record that no file has and take()
  // accepts (take gets the full path); remarkFile and the path as above.
  // A new name never differs from a name in the remark folder only in the
  // case of its letters (a case-insensitive disk such as a USB stick's
  // exFAT or FAT holds only one of them), and the record's name goes into
  // it without what such a disk refuses in a file name (/ \ : * ? " < > |
  // and control characters).
  std::string FreeRemarkName(const TRecordData& rec, std::string& remarkFile,
                             const std::function<bool(const std::string&)>& take,
                             RemarkNameMemo* names = nullptr) const;
  // The path of a remark file named by a store. False when the name could
  // lead outside the remark folder (a '/', a '\' or a NUL in it), is empty,
  // holds a line break, is too long for a file name, or holds another
  // control character (below U+0020, or U+007F) and no file of that name
  // exists (the case then has no remark file; writing one takes a new name).
  bool RemarkPath(std::string_view remarkFile, std::string& path) const;
  // Whether a stored remark name can be a new file on every disk the
  // program folder may lie on: none of / \ : * ? " < > | and no control
  // character. (An existing file keeps whatever name it has.)
  static bool IsPortableRemarkName(std::string_view remarkFile);
  // For an operation that names many cases (an import): whether a case may
  // keep its stored name for the new file it gets: the name is portable,
  // RemarkPath gives its path, and no file of the folder has it or differs
  // from it only in letter case. A kept name counts as taken in names.
  bool KeepRemarkName(std::string_view remarkFile, std::string& path, RemarkNameMemo& names) const;
  // Writes the remark file of every stored case whose file is missing, or
  // is empty or unreadable while the case's stored text is not, from that
  // plain remark text. False when the last id cannot be read, or with
  // ErrorText (the first failure, the number of files not written) when a
  // case could not be read or a file not written; the rebuild's note then
  // stays, and the next start (OpenBase with convert) runs it again and
  // says in OpenNotice why when it fails again. A rebuild cut short is run
  // again by the next start too. (cases/storecheck.cpp)
  bool RebuildRemarkFiles();

  // --- Column texts
  // The 17 case_data values of a record, in column order (id, sex and dateY
  // are written as integers, their texts here are decimal).
  static Columns RecordToColumns(const TRecordData& rec);
  // The other direction; rec is in and out (manualJu keeps its value unless
  // the case is a manual chart with exactly two selPanel pieces).
  // only: the columns whose fields are set; the fields of the others keep
  // their values.
  static void ColumnsToRecord(const std::array<std::string_view, kColumns>& cols, TRecordData& rec,
                              ColumnMask only = ~ColumnMask{0});
  // Pieces of a blank-separated text: the list is emptied; while a blank
  // occurs after the first character, the part before it is a piece and it is
  // cut off with the blank; a rest that is not empty is the last piece. A
  // text that begins with a blank is one piece; two blanks end the splitting.
  static void SplitText(std::string_view text, std::vector<std::string>& list);
  static const char* const kColumnNames[kColumns];

  // --- The old case file dat/Kavro.dat (cases/olddata.cpp)
  // Takes every live record of the old file over as a case, in one
  // transaction: either every case is stored, the class list rebuilt, the
  // remark files taken over and the old file deleted (result 1, or 0 when
  // the file held no live record), or nothing is stored, the old file is
  // kept and the result is 2. No old file: 0. A conversion killed half-way
  // is finished or undone by the next call.
  int ConvertOldData();

  // --- Whole-store operations (cases/storeops.cpp)
  // Each checks its sources first (opened read-only), builds its result
  // beside the live files and moves it into place by renaming; a failure
  // leaves the store and its remark folder as they were, with the reason in
  // ErrorText.
  // Folders are given with or without a trailing '/'.
  // A consistent copy of the database and every remark file into the
  // folder (Kavro.db, Kavro_f/*.rtf, Kavro_f/save.txt).
  bool BackupData(const std::string& targetFolder);
  // Replaces the database and the remark folder by a backup's, then writes
  // the remark files the backup lacks. True once the backup is in place;
  // ErrorText then names remark files that could not be written (the next
  // start writes them), empty when all were.
  bool RestoreData(const std::string& sourceFolder);
  // What the last BackupData or RestoreData replaced (the older backup in
  // the target folder, the store's old remark folder) is set aside when it
  // returns, not yet removed: the removal, one unlink a file, is no part of
  // the user's wait. RemoveReplacedLater starts it on a worker of this
  // store, for the caller to go on at once; RemoveReplaced makes it now, or
  // waits for the worker to finish it. Without either it is made by the
  // store's closing or by its next opening, backup or restore, which also
  // wait for a worker started: a backup's removal is finished, a restore's
  // stopped where it is (the program ends after a restore, and its next
  // start removes the rest, as after a kill).
  void RemoveReplacedLater();
  void RemoveReplaced();
  // Deletes the database file and every remark file (and whatever else has
  // a remark file's name: a FIFO, a link, an empty folder). A folder of that
  // name that holds anything stays; ErrorText then names it (else empty).
  void ClearData();
  // Appends every case of another case store; the number added, 0 on
  // failure (then nothing was added). ImportSkipped: the rows of the source
  // that were left out because their ids are damaged (outside
  // 1..kMaxCaseId), for the caller to say so.
  int ImportDb(const std::string& path, TStoreProgress* progress = nullptr);
  long long ImportSkipped = 0;
  // Writes the cases of the listed classes (every case when all is set)
  // into a new case store at path, which must not exist; the number
  // written, 0 when none was (then no file is left).
  int ExportDb(const std::string& path, const std::vector<std::string>& classes, bool all,
               TStoreProgress* progress = nullptr);
  // Rewrites the store with its cases renumbered 1, 2, 3 ... in the old
  // order and only the classes in use; the number of cases, 0 on failure.
  int CompactDb(TStoreProgress* progress = nullptr);
  // dat/Kavro_back.db beside the database file.
  std::string CompactPath() const;

  // --- Case search (cases/casesearch.cpp)
  // The ids of the cases that meet every active test, ascending. False when
  // the store cannot be read (ids empty).
  bool SearchRecords(const TCaseSearchCond& cond, std::vector<int>& ids);
  // The ids of the cases whose eight texts hold every keyword, each text
  // accounting for one keyword at most; ascending.
  bool FindText(const std::vector<std::string>& keywords, std::vector<int>& ids);
  // name, place, class, "2024年", "3月", "5日", "辰时", remark.
  static std::array<std::string, 8> RecordToTexts(const TRecordData& rec);

  // Milliseconds a statement waits for a store another connection holds.
  void SetBusyTimeout(int ms) { busyMs_ = ms; }
  // While a statement waits for a store another connection holds, pump is
  // called with true between sleeps of a few milliseconds, up to the busy
  // timeout, so the caller's window can repaint and show that it waits; it
  // is called once with false when the connection that waited closes (the
  // end of the operation or of its bracket). The pump must not use this
  // store. Connections made after the call use it; an empty pump leaves
  // the waiting to SQLite.
  using BusyPump = std::function<void(bool waiting)>;
  void SetBusyPump(BusyPump pump) { busyPump_ = std::move(pump); }

  // Inner steps, public for the maintenance operations built on them.
  bool TableExists(const std::string& name);
  int ReadPrimaryId();

 private:
  friend class NoteRecovery;  // the recovery of one note (storetxn.cpp)
  struct Cached;
  bool Connect(bool create, bool readOnly = false);
  void Disconnect();
  sqlite3_stmt* Prepare(int slot, const char* sql);
  bool Exec(const char* sql);
  bool ReadMaxId(long long& maxId);
  int NextIdNoOpen();
  bool CountDamagedRows(long long& count);
  // The distinct whole-number ids the query's first column gives, in its
  // order; false with ErrorText when the query fails.
  bool ReadIdColumn(const std::string& sql, std::vector<long long>& ids);
  int QuickCheckNoOpen(std::string& detail, const char* table = nullptr);
  int OpeningCheckNoOpen(std::string& detail);
  // ErrorText after a failed Connect: the refusal of a refused store, else text.
  void FailText(const char* text);
  bool CreateTables(bool data, bool extra);
  std::string SqlMessage() const;
  int ReadPrimaryIdNoOpen();
  void SetOpenError(int rc, const std::string& detail);

  // Whole-store helpers (cases/storeops.cpp).
  bool CopyDatabase(const std::string& from, const std::string& to, std::string* why = nullptr);
  bool RecoverJournal();
  // A restore cut short between its renames is undone (the database was
  // not replaced yet) or finished (it was).
  void RecoverRestore();
  // The steps of a backup: the checks before anything is touched, the new
  // backup built whole beside the target's, and its moves into place.
  struct BackupNames;
  bool CanBackUpInto(const std::string& target, const BackupNames& to);
  bool BuildBackup(StoreTxn& files, const BackupNames& to);
  bool PutBackupInPlace(StoreTxn& files, const BackupNames& to);
  // The remark files of a backup or restore copied into a staging folder
  // and made durable together.
  bool CopyRemarkFiles(StoreTxn& files, const std::string& from, const std::vector<std::string>& names,
                       const std::string& to);
  // The one recovery of the program's own opening (cases/storetxn.cpp):
  // a restore cut short, a delete-all, every note of a killed operation
  // (finished or undone by its rule; one whose folder is away waits, and
  // OpenNotice says so once), temporary files of remark writes, a remark
  // rebuild cut short.
  void RecoverNotes();
  // One note: what it shows is finished or undone, and it ends. False when
  // it stays: the store cannot be read now, a step failed, or its files lie
  // in a folder that cannot be reached now (a drive that is away; away_
  // then names the folder, for the start to say once).
  bool RecoverNote(const std::string& note);
  // The note of an earlier backup, before a new backup takes its name: one
  // whose files cannot be reached now is kept under a name of its own
  // (BackupNote() + ".N"), which every start tries again. False when it
  // could not be kept so (errno).
  bool RecoverBackupNote();
  std::vector<std::string> KeptBackupNotes() const;
  // Before a backup into a folder: the staging and aside folders another
  // backup left there (Kavro.new, Kavro.old, numbered too) without a note
  // of this store are finished (a whole new backup whose moves were cut
  // short) or given up (what a backup makes in them is removed), so that
  // they do not gather. Nothing when a note of this store still waits.
  void SettleBackupFolder(const std::string& targetFolder);
  std::vector<std::string> NotePaths() const;
  // The note of the single-case operations, when one is left (singlecase.cpp).
  void RecoverCaseNote();
  // 1 and the hash of its stored remark text when case id exists, 0 when
  // not, -1 when the store cannot be read.
  int StoredRemarkHash(int id, std::string& hash);
  // Whether a stored case has this remark file name; -1 when the store
  // cannot be read.
  int RemarkNamed(const std::string& remarkFile);
  void RemoveRemarkFiles();
  // Cleans place (150), class (10) and name (10) of a converted record;
  // when the name changed, the record gets a new remark file name (taken at
  // through files, see MakeRemarkFileName) and the result is true.
  bool CleanNames(TRecordData& rec, StoreTxn& files, RemarkNameMemo* names);
  // Notes kept beside the database file while an operation runs.
  std::string RebuildNote() const;
  std::string ImportNote() const { return DbPath + ".import"; }
  std::string ExportNote() const { return DbPath + ".export"; }
  std::string ClearNote() const { return DbPath + ".clearing"; }
  std::string ConvertNote() const { return DbPath + ".convert"; }
  std::string CaseNote() const { return DbPath + ".case"; }
  std::string BackupNote() const { return DbPath + ".backup"; }
  std::string RestoreNote() const { return DbPath + ".restoring"; }
  std::string CompactNote() const { return DbPath + ".compact"; }
  // Builds a new store at target holding, in id order, the cases wanted()
  // accepts and the classes they use; withDamaged: the damaged rows too,
  // after the cases (they get new ids like every case). Returns how many
  // were copied; 0 with ErrorText (emptyText when none was wanted) after
  // removing target.
  int CopyCasesTo(const std::string& target, const std::function<bool(const TRecordData&)>& wanted,
                  const char* progressLabel, const char* emptyText, TStoreProgress* progress,
                  bool withDamaged = false);

  sqlite3* db_ = nullptr;
  bool readOnly_ = false;  // OpenSource: every connection read-only
  std::string refused_;    // why OpenBase refused the file; empty when it did not
  // Damaged(); set by the const SqlMessage when a statement met a damaged page.
  mutable bool damaged_ = false;
  // Refuses every statement that would write into the main database while
  // the file is damaged (sqlite3_set_authorizer).
  static int Authorize(void* self, int action, const char* a, const char* b, const char* dbName,
                       const char* trigger);
  // OpenBase before the first write it makes into an existing file (a
  // missing table, a raised primaryId, a recovery or conversion at the
  // start): every page is checked. False with ErrorText when the file is
  // damaged (refused untouched) or cannot be checked.
  bool CheckBeforeOpeningWrites();
  // A failed check of the opening (rc, detail: QuickCheckNoOpen's):
  // disconnected, ErrorText why; a damaged file is refused from then on.
  void RefuseOpening(int rc, const std::string& detail);
  // Whether the program's start has work that writes (notes of operations
  // cut short, the old case file to take over).
  bool StartHasWrites() const;
  std::string connectReason_;    // why the last Connect failed, in Chinese
  std::string reason_;           // LastReason()
  bool primaryDamaged_ = false;  // the last reading of primaryId found no valid id
  int depth_ = 0;
  int txPrimaryId_ = 0;  // PrimaryId when the caller's transaction began
  std::string away_;  // the first folder a note's files lie in that cannot be reached now
  int busyMs_ = 3000;
  BusyPump busyPump_;
  bool waited_ = false;  // the open connection waited with the pump
  long long waitStartMs_ = 0;  // when the present wait began, steady clock
  static int BusyWait(void* self, int count);
  std::array<sqlite3_stmt*, 8> stmts_{};  // by recordsql::Slot
  std::array<int, kColumns> getColumns_{};  // result column of each case_data column, -1 none
  // ColumnSql of each column for the open connection; empty until read.
  std::array<std::string, kColumns> columnSql_{};
  bool ReadColumnSql();
  std::string FieldsSql(ColumnMask mask);
  // The id and the columns of mask of a row into rec; onlyMask: the fields
  // of the other columns keep their values (else they get an empty text's).
  static void RowToRecord(sqlite3_stmt* s, ColumnMask mask, TRecordData& rec, bool onlyMask = false);
  ColumnMask fieldsMask_ = 0;  // the columns of the prepared kFields statement
  // What the last backup or restore replaced, still to be removed
  // (cases/storeops.cpp); its end waits for the removal or makes it.
  struct Replaced;
  struct ReplacedEnd {
    void operator()(Replaced* r) const;
  };
  std::unique_ptr<Replaced, ReplacedEnd> replaced_;
};
