#pragma once
// The files one operation of the case store makes for its transaction
// (remark files, copies, staging folders, databases built beside the live
// one), kept or given up together with it.
//
// The protocol, the same for every operation: open a note beside the
// database; note each file before it is made; make it; Sync() every file
// and the note onto the disk; the caller commits; Keep(). Any failure, or
// the transaction going out of scope unkept, gives the files up: they are
// removed and the note ends. A kill or power cut leaves the note, and the
// next start (MRecordBase::RecoverNotes) finishes or undoes what it shows,
// deciding by the note's rule whether the operation was stored.
//
// A note is a text file, one entry a line, written here and read back
// here (ReadNote); the recovery asks what a note holds and decides:
//   line 1   the rule: "named" (a file stays when a stored case names it),
//            "after N" (stored when the last case id moved past N), or
//            "scratch" (never stored while the note exists: its files are
//            an operation's unfinished output), or "marked" (stored once
//            the marker file its "!" line names is there and its moves
//            are noted, or once its last move is made)
//   + PATH   a file (or database) the operation makes
//   x PATH   a name the operation found taken by another writer after its
//            "+" line: that file is not the operation's
//   d PATH   a folder it makes (given up: removed when empty)
//   - PATH   a file, link or empty folder that goes once the operation is
//            stored
//   ! PATH   the marker of a "marked" operation: written last, after every
//            other file is synced, so that it is there only when they are
//            whole
//   > FROM   a move of a "marked" operation, made once its marker is
//   < TO     written: what is at FROM takes the name TO (the two lines go
//            together; moves are made in note order)
//   = N      the number of moves before it, noted in the same write: moves
//            without it were cut short before any of them was made
//   ~ ID HASH PATH  a replacement of PATH written beside it (PATH.new),
//            moved over it once case ID holds the remark text whose hash
//            (FNV-1a, 64 bits, hex) is HASH
// A line cut short by a kill (no line end yet) and a line of no kind above
// are not read.
#include <string>
#include <utility>
#include <vector>

class StoreTxn {
 public:
  enum Rule { kNamed, kAfterId, kScratch, kMarked };

  // One entry of a note, as ReadNote gives it back.
  struct Entry {
    enum Kind { kMade, kNotOurs, kFolder, kRemoveAfter, kMarker, kMove, kStaged };
    Kind kind = kMade;
    std::string path;  // kMove: the source; kStaged: the file replaced
    std::string to;    // kMove: the target
    int caseId = 0;    // kStaged: the case whose stored text decides
    std::string hash;  // kStaged: TextHash of the text that keeps the replacement
  };
  struct NoteText {
    Rule rule = kScratch;
    long long afterId = 0;  // kAfterId
    std::vector<Entry> entries;
  };
  enum class NoteFound {
    kNone,     // no note there
    kEmpty,    // cut short before its first line: nothing was made
    kForeign,  // a first line this program never writes: not one of ours
    kRead,
  };
  // Reads the note at notePath back.
  static NoteFound ReadNote(const std::string& notePath, NoteText& note);

  // Opens the note at notePath (replacing a note of the same name, which
  // the caller has recovered first). afterId: the last case id before the
  // operation, for kAfterId.
  StoreTxn(std::string notePath, Rule rule, long long afterId = 0);
  ~StoreTxn();
  StoreTxn(const StoreTxn&) = delete;
  StoreTxn& operator=(const StoreTxn&) = delete;

  // The note is open; when not, nothing may be made (Error() says why).
  bool Begun() const { return begun_; }
  // errno of the last step that failed.
  int Error() const { return err_; }

  // A folder; true when it is there already (then it is not noted).
  bool MakeDir(const std::string& path);
  // A file that another writer (SQLite) makes at path; the caller makes it
  // after this returns true. A database's journal and a ".part" beside it
  // are given up with it.
  bool Claim(const std::string& path);
  // An empty file under a free name, taking the name (false with EEXIST
  // when it is taken: nothing was noted as made then).
  bool Take(const std::string& path);
  // A new file under a free name.
  bool Write(const std::string& path, const std::string& data);
  // Fills a file Take() made.
  bool Fill(const std::string& path, const std::string& data);
  // A copy, replacing whatever is at to once it is complete.
  bool Copy(const std::string& from, const std::string& to);
  // Where the caller writes the replacement of path that Keep() moves in;
  // storedText is what case caseId holds once the caller's commit is done.
  // Empty when the note could not take the line.
  std::string Stage(const std::string& path, int caseId, const std::string& storedText);
  // The marker of a kMarked operation, noted before the first file is
  // made; the caller writes it, whole, after Sync() and before Keep(). The
  // name must be free until then (a marker there already would keep a
  // cut-short operation's files as stored).
  bool Marker(const std::string& path);
  // A file, link or empty folder removed by Keep(), once the operation is
  // stored (storefiles::RemoveEntry). A path that no note line can hold is
  // removed by Keep() without being noted.
  bool RemoveAfter(const std::string& path);
  // The moves of a kMarked operation, after its marker is written whole:
  // every move noted (and the note synced, with the RemoveAfter lines
  // before it), then made in order. On a failure the moves made are undone
  // (false, Error()); a move that cannot be undone leaves the note for the
  // next start, which then makes the rest, since the marker says the new
  // files are whole.
  bool Moves(const std::vector<std::pair<std::string, std::string>>& moves);

  // Every file made, their folders and the note, on the disk.
  bool Sync();
  // After the caller's commit: replacements moved in, files to go removed,
  // the note ended. False (with Error()) when a step failed: the note then
  // stays, for the next start to finish.
  bool Keep();
  // Removes what was made and ends the note (also done by the destructor
  // of a transaction not kept).
  void GiveUp();

  // The files made, in order.
  const std::vector<std::string>& Made() const { return made_; }

  // The hash a "~" line notes.
  static std::string TextHash(const std::string& text);
  // The name of a replacement written beside path.
  static std::string StagedName(const std::string& path) { return path + ".new"; }

 private:
  bool Note(const std::string& line);
  // The line "tag path"; a path the note cannot hold (EINVAL) is refused.
  bool NotePath(const std::string& tag, const std::string& path);
  // After the step that made a new file at path (noted already): the file
  // is the transaction's, unless the name was found taken (ok false, errno
  // EEXIST), which the note then takes back so that no start removes
  // another's file.
  bool Made(const std::string& path, bool ok);
  // The moves made, undone in reverse; false when one cannot be.
  bool UndoMoves();

  std::string note_;
  bool begun_ = false;
  bool done_ = false;
  int err_ = 0;
  std::vector<std::string> made_;     // files
  std::vector<std::string> folders_;  // folders made
  std::vector<std::string> claimed_;  // made by another writer
  std::vector<std::string> markers_;  // written by the caller, last
  std::vector<std::string> staged_;   // targets of replacements
  std::vector<std::string> remove_;   // to go at Keep()
  std::vector<std::pair<std::string, std::string>> moved_;  // moves made, in order
};
