// libcurl is loaded by the engine on its first transfer, never at start: the dynamic
// loader's own account of a real engine run shows what it mapped. When libcurl cannot be
// loaded, transfers fail as against an unreachable server and the rest of the actions run.

#include "ActionsRun.h"

#include "values/LocalServers.h"

#include <cctype>
#include <ostream>

namespace formrun::test {
namespace {

enum class Network { None, Download, Upload };

struct CurlLoadCase {
    const char *Name;
    Network Actions;
};

const CurlLoadCase CurlLoadCases[] = {
    {"file actions only", Network::None},
    {"a download", Network::Download},
    {"an FTP upload", Network::Upload},
};

void PrintTo(const CurlLoadCase &c, std::ostream *os) { *os << c.Name; }

class CurlLoad : public EngineActions, public testing::WithParamInterface<CurlLoadCase> {
protected:
    CurlLoad() {
        web_.Route("/data.bin", {200, QByteArray("downloaded bytes")});
        WriteFile(Home() + QStringLiteral("/Documents/upload.txt"), "uploaded bytes");
        QDir().mkpath(FtpRoot());
    }

    QString FtpRoot() const { return root_.filePath(QStringLiteral("ftp")); }

    // The network action of CASE, then a file written to show the list ran to its end.
    std::vector<TAction> Actions(Network network, const LocalFtpServer &ftp) const {
        std::vector<TAction> actions;
        if (network == Network::Download)
            actions.push_back(Act(ActionId::DownloadFile, {web_.Url("/data.bin"), Files("downloaded.bin")}));
        if (network == Network::Upload)
            actions.push_back(Act(ActionId::UploadFile, {ftp.Address(), QStringLiteral("uploader"), QStringLiteral("ftp-pass"),
                                       QStringLiteral("[my documents]\\upload.txt"), QString(),
                                       QStringLiteral("stored.txt")}));
        TAction write = Act(ActionId::WriteTextFile, {Files("after.txt")});
        write.Text(0, 13) = QStringLiteral("the list ran on");
        actions.push_back(write);
        return actions;
    }

    LocalHttpServer web_;
};

TEST_P(CurlLoad, OnlyANetworkActionLoadsLibcurl) {
    const CurlLoadCase &c = GetParam();
    LocalFtpServer ftp(FtpRoot(), QStringLiteral("uploader"), QStringLiteral("ftp-pass"));
    ASSERT_TRUE(ftp.Running());
    extraEnv.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ProgramRun run = RunApp(App("{}", Actions(c.Actions, ftp)));
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.right(2000).constData();
    // The loader did report: the widgets library is always there.
    ASSERT_TRUE(run.Err.contains("libQt6Widgets.so")) << run.Err.left(2000).constData();

    const bool network = c.Actions != Network::None;
    EXPECT_EQ(run.Err.contains("file=libcurl.so.4"), network);
    // curl's TLS and directory libraries come with it, and only with it.
    for (const char *library : {"file=libssl.so", "file=libgnutls.so", "file=libldap", "file=libkrb5.so"})
        EXPECT_EQ(run.Err.contains(library), network) << library;
    EXPECT_EQ(ReadFile(Files("after.txt")), QByteArray("the list ran on\r\n"));
    if (c.Actions == Network::Download) {
        EXPECT_EQ(ReadFile(Files("downloaded.bin")), QByteArray("downloaded bytes"));
    }
    if (c.Actions == Network::Upload) {
        EXPECT_EQ(ReadFile(FtpRoot() + QStringLiteral("/stored.txt")), QByteArray("uploaded bytes"));
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, CurlLoad, testing::ValuesIn(CurlLoadCases),
                         [](const testing::TestParamInfo<CurlLoadCase> &info) {
                             std::string name;
                             for (const char *p = info.param.Name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

using CurlMissing = EngineActions;

// A libcurl.so.4 that is no library, found first: every transfer fails without a byte
// sent, --diagnose says once why, and the actions after them still run.
TEST_F(CurlMissing, TransfersFailAndTheListRunsOn) {
    const QString fakeDir = root_.filePath(QStringLiteral("fake-lib"));
    QDir().mkpath(fakeDir);
    WriteFile(fakeDir + QStringLiteral("/libcurl.so.4"), "not a library");
    extraEnv.insert(QStringLiteral("LD_LIBRARY_PATH"), fakeDir);
    LocalHttpServer web;
    web.Route("/data.bin", {200, QByteArray("downloaded bytes")});
    WriteFile(Home() + QStringLiteral("/Documents/upload.txt"), "uploaded bytes");
    const QString ftpRoot = root_.filePath(QStringLiteral("ftp"));
    QDir().mkpath(ftpRoot);
    LocalFtpServer ftp(ftpRoot, QStringLiteral("uploader"), QStringLiteral("ftp-pass"));
    ASSERT_TRUE(ftp.Running());

    TAction write = Act(ActionId::WriteTextFile, {Files("after.txt")});
    write.Text(0, 13) = QStringLiteral("the list ran on");
    const QString app = App("{}", {Act(ActionId::DownloadFile, {web.Url("/data.bin"), Files("downloaded.bin")}),
                                   Act(ActionId::UploadFile, {ftp.Address(), QStringLiteral("uploader"), QStringLiteral("ftp-pass"),
                                            QStringLiteral("[my documents]\\upload.txt"), QString(),
                                            QStringLiteral("stored.txt")}),
                                   write});
    const ProgramRun run = RunApp(app, {QStringLiteral("--diagnose")});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_EQ(run.Err.count("cannot load libcurl.so.4"), 1) << run.Err.constData();
    EXPECT_TRUE(run.Err.contains("download of ")) << run.Err.constData();
    EXPECT_TRUE(run.Err.contains("FTP upload of ")) << run.Err.constData();
    EXPECT_EQ(ReadFile(Files("downloaded.bin")), QByteArray());
    EXPECT_FALSE(QFile::exists(ftpRoot + QStringLiteral("/stored.txt")));
    EXPECT_EQ(ReadFile(Files("after.txt")), QByteArray("the list ran on\r\n"));
}

} // namespace
} // namespace formrun::test
