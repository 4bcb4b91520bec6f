#pragma once

#include "project/Records.h"
#include "values/ItemValueReader.h"
#include "values/ValueSources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <ostream>
#include <vector>

// Lets failing expectations print Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace formrun::test {

// Sets (or unsets) one environment variable for the scope's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value, bool unset = false)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (unset)
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    bool had_;
    QByteArray saved_;
};

// A fresh Wine prefix: WINEPREFIX points at it while the object lives.
class ScopedWinePrefix {
public:
    ScopedWinePrefix() : env_("WINEPREFIX", QFile::encodeName(dir_.path())) {}
    QString Path() const { return dir_.path(); }
    QString File(const QString &relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

// One value source, its fields by role. The prefix and suffix are off unless asked for,
// so that each case names only what it is about.
struct Source {
    int32_t kind = SourceLiteral;
    QString item, location, start, end, prefix, suffix;
    int32_t cut = 0, useStart = 0, useEnd = 0, prefixOff = 1, suffixOff = 1, fromItem = 0;

    TParamGroup Group() const {
        TParamGroup g;
        g.Texts = {item, location, start, end, prefix, suffix, QString(), QString()};
        g.Numbers = {kind, 0, cut, useStart, useEnd, prefixOff, suffixOff, fromItem};
        return g;
    }
    TAction In(int group) const {
        TAction action;
        action.Groups[group] = Group();
        return action;
    }
};

// Items answered from tables, recording what was asked.
class FakeItems : public ItemValueReader {
public:
    std::map<QString, QString> values;        // by name
    std::map<QString, int32_t> numbers;       // by name
    std::map<ItemValueKind, std::vector<std::optional<QString>>> ordinals;
    QString caption;
    std::vector<QString> namesAsked;

    std::optional<QString> ReadItemValue(const QString &name) override {
        namesAsked.push_back(name);
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    int32_t ReadItemNumber(const QString &name) override {
        namesAsked.push_back(name);
        const auto it = numbers.find(name);
        return it == numbers.end() ? 0 : it->second;
    }
    std::optional<QString> ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) override {
        const auto &list = ordinals[kind];
        if (n < 1 || n > static_cast<int32_t>(list.size()))
            return std::nullopt;
        return list[n - 1];
    }
    QString FormCaption() override { return caption; }
};

} // namespace formrun::test
