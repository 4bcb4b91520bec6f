#pragma once

// The code page an application was built with. formpack places a small record between the
// engine copy and the package:
//
//   engine | name, NUL-padded to 32 bytes | "formrun-codepage" (16 bytes) | package
//
// so that the package and its trailer stay exactly as the builder's format has them. The
// builder's own executables carry no such record: their packages are read in the locale's
// code page.

#include <QByteArray>
#include <QString>

#include <string_view>

namespace formrun {

inline constexpr int CodePageRecordSize = 48;

// The record for the code page NAME; empty when NAME cannot be recorded (empty, longer than
// 31 bytes, or holding a byte that no code page name holds).
QByteArray ComposeCodePageRecord(const QString &name);

// The code page recorded in the bytes that end right before a package (BEFORE: up to the
// last CodePageRecordSize bytes there); empty when they hold no record.
QString RecordedCodePage(std::string_view before);

// The code page recorded before the package at the end of PATH, reading no more than the
// trailer and the record (the package itself may be large); empty when PATH cannot be read,
// holds no package or no record. Never waits on a FIFO or a device.
QString ReadRecordedCodePage(const QString &path);

} // namespace formrun
