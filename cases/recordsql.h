#pragma once
// What the units of the case store share:
// the texts of a failed connection, the statement slots and the small
// helpers that bind and read column values. Not for use outside cases/.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace recordsql {

// Texts the user sees.
inline constexpr char kOpenFailed[] = "无法创建或者打开数据库！";
inline constexpr char kNotCaseStore[] = "这不是案例数据库，或者数据库文件已经损坏！";
// A file whose tables are not those of a case store (another program's, or
// ours in another shape); OpenBase and OpenSource refuse it untouched.
inline constexpr char kForeignStore[] = "这不是案例数据库（数据库的结构与案例数据库的不符），程序没有改动它！";
inline constexpr char kStoreBusy[] = "数据库正被其他程序使用，请稍后再试！";
// The reason of a refused write, and of a failed read, once the store's
// file is known to be damaged.
inline constexpr char kDamagedReason[] = "案例数据库文件已经损坏，程序不再写入它，请用备份还原";

inline constexpr char kAddFailed[] = "无法保存案例！";
inline constexpr char kModifyFailed[] = "无法修改案例！";
inline constexpr char kDeleteFailed[] = "无法删除案例！";
// Followed by the remark file's path.
inline constexpr char kRemarkWriteFailed[] = "无法写入评语文件：";
inline constexpr char kIdsUsedUp[] =
    "案例编号已经用到最大的 2147483646，无法再保存新案例！请先用“整理数据”给案例重新编号（从 1 开始），再保存。";

inline constexpr char kSetPrimaryId[] = "UPDATE case_extra SET primaryId = ?1";

// The statements MRecordBase keeps prepared, by slot.
enum Slot { kGet, kInsert, kUpdate, kDelete, kPrimary, kMax, kSetPrimary, kFields, kSlots };

// Why SQLite failed, in Chinese, from its (extended) result code and the
// system error behind it (0: none known). SQLite's own texts are English
// and never reach the user.
std::string SqlReason(int rc, int systemErrno = 0);
// Why opening the store at path failed: SqlReason, except that a missing
// file that could not be made (create) is said to be so for the real cause,
// a folder the user may not write into or a read-only disk.
std::string OpenReason(int rc, int systemErrno, const std::string& path, bool create);
// The one reason of a failed step of the store (cases/storereason.cpp):
// SQLite's result code when there is one (rc not 0), else the system's
// error number (errno); empty when neither says anything.
std::string StoreReason(int rc, int systemErrno);
// text followed by the reason in full-width brackets; text alone when the
// reason is empty.
std::string WithReason(const char* text, const std::string& reason);
std::string WithReason(const std::string& text, int rc, int systemErrno);

// The text of a result column; empty for NULL.
std::string_view ColumnText(sqlite3_stmt* s, int col);
void BindText(sqlite3_stmt* s, int i, std::string_view t);
// The pieces joined by the data separator.
std::string Join(const std::vector<std::string>& list);

}  // namespace recordsql
