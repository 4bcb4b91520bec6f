#include "platform/OwnExecutable.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun {
namespace {

TEST(OwnExecutable, IsTheRealPathOfTheRunningFile) {
    const QString path = OwnExecutable();
    const QFileInfo info(path);
    EXPECT_TRUE(info.isAbsolute()) << path.toStdString();
    EXPECT_TRUE(info.isFile()) << path.toStdString();
    // Its own name, not a link to it, so that its folder is where the program lives.
    EXPECT_FALSE(info.isSymLink()) << path.toStdString();
    EXPECT_EQ(info.canonicalFilePath(), path);

    struct stat named {}, running {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &named), 0);
    ASSERT_EQ(stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(named.st_dev, running.st_dev);
    EXPECT_EQ(named.st_ino, running.st_ino);
}

} // namespace
} // namespace formrun
