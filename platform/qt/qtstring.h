#pragma once
// UTF-8 std::string <-> QString, and colour values 0x00BBGGRR <-> QColor.
#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toStdString(); }

// 0x00BBGGRR
QColor QColorFromWin(uint32_t c);
uint32_t WinFromQColor(const QColor& c);
