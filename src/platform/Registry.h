#pragma once

#include <QString>

#include <optional>

namespace formrun {

// The seven predefined keys of the registry.
enum class RegistryRoot {
    ClassesRoot, CurrentUser, LocalMachine, Users, PerformanceData, CurrentConfig, DynData,
};

// The predefined key whose name ("HKEY_CURRENT_USER", ...) equals NAME exactly.
std::optional<RegistryRoot> RegistryRootByName(const QString &name);

// The string value VALUENAME ("" for the key's default value) of the key KEYPATH under
// ROOT, read from the user's Wine prefix, where the registry of Windows programs lives on
// this machine: user.reg holds HKEY_CURRENT_USER, system.reg HKEY_LOCAL_MACHINE, and
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes; the other roots hold nothing.
// The key is only read, never created or written. Key and value names compare without
// regard to letter case. None when the key or value does not exist or the value is not a
// string (plain or expandable; an expandable one comes back unexpanded).
std::optional<QString> ReadRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName);

// The same lookup in one registry file in Wine's text format, KEYPATH relative to the
// file's root.
std::optional<QString> ReadRegistryFileString(const QString &regFile, const QString &keyPath,
                                              const QString &valueName);

// The same lookup in the bytes of such a file, already read.
std::optional<QString> ReadRegistryTextString(const QByteArray &content, const QString &keyPath,
                                              const QString &valueName);

} // namespace formrun
