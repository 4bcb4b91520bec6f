#include "LocalServers.h"
#include "ValuesTestSupport.h"

#include "platform/Diagnostics.h"
#include "LocalSmtpServer.h"
#include "support/PythonServer.h"
#include "support/StderrCapture.h"
#include "support/TestSupport.h"
#include "values/Transfers.h"
#include "values/ValueSources.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun::test {
namespace {

QByteArray Bytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF); // every byte value, CR and LF included
    return bytes;
}

const TransferLimits Short{.ConnectSeconds = 5, .StallSeconds = 1};

// The proxy settings of the machine running the tests stay out of these tests.
class NoProxy {
protected:
    ScopedEnv http_{"http_proxy", {}, true}, https_{"https_proxy", {}, true}, all_{"all_proxy", {}, true},
        allUpper_{"ALL_PROXY", {}, true}, httpsUpper_{"HTTPS_PROXY", {}, true}, no_{"no_proxy", {}, true},
        noUpper_{"NO_PROXY", {}, true};
};

struct NoProxyScope : NoProxy {};

class Download : public testing::Test, protected NoProxy {
protected:
    QString Target(const char *name = "out.bin") const { return dir_.filePath(QString::fromLatin1(name)); }

    LocalHttpServer server_;
    QTemporaryDir dir_;
};

TEST_F(Download, BodyIsWrittenByteForByte) {
    const QByteArray body = Bytes(2500);
    server_.Route("/body", {200, body});
    DownloadUrlToFile(server_.Url("/body"), Target(), QStringLiteral("app.exe"));
    EXPECT_EQ(ReadFile(Target()), body);
}

TEST_F(Download, ExistingLongerFileIsCutToTheNewBody) {
    WriteFile(Target(), QByteArray(10000, 'x'));
    server_.Route("/short", {200, "short"});
    DownloadUrlToFile(server_.Url("/short"), Target(), QStringLiteral("app.exe"));
    EXPECT_EQ(ReadFile(Target()), "short");
}

TEST_F(Download, ErrorPageIsWrittenLikeAnyPage) {
    server_.Route("/gone", {404, "<html>not here</html>"});
    DownloadUrlToFile(server_.Url("/gone"), Target(), QStringLiteral("app.exe"));
    EXPECT_EQ(ReadFile(Target()), "<html>not here</html>");
}

TEST_F(Download, RedirectIsFollowed) {
    server_.Route("/old", {302, "moved", "Location: /new\r\n"});
    server_.Route("/new", {200, "new place"});
    DownloadUrlToFile(server_.Url("/old"), Target(), QStringLiteral("app.exe"));
    EXPECT_EQ(ReadFile(Target()), "new place");
}

TEST_F(Download, AgentIsThePackageFileName) {
    server_.Route("/a", {200, "a"});
    DownloadUrlToFile(server_.Url("/a"), Target(), QStringLiteral("My App.exe"));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].contains("\r\nUser-Agent: My App.exe\r\n")) << requests[0].constData();
}

struct UnreachableCase {
    const char *name;
    QString address; // "%1" stands for a closed loopback port
};

class UnreachableAddress : public Download, public testing::WithParamInterface<UnreachableCase> {};

// Nothing fetched, nothing lost: the file holds what it held before.
TEST_P(UnreachableAddress, LeavesTheOldFileAsItWas) {
    WriteFile(Target(), "old content");
    DownloadUrlToFile(GetParam().address.arg(ClosedPort()), Target(), QStringLiteral("app.exe"), Short);
    EXPECT_EQ(ReadFile(Target()), "old content");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.bin")});
    EXPECT_TRUE(server_.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreachableAddress,
    testing::Values(UnreachableCase{"HostThatDoesNotExist", "http://nosuchhost.invalid/page"},
                    UnreachableCase{"NothingListening", "http://127.0.0.1:%1/page"},
                    UnreachableCase{"NoScheme", "127.0.0.1:%1/page"},
                    UnreachableCase{"LocalFileIsNoWebAddress", "file:///etc/hostname"},
                    UnreachableCase{"Malformed", "http://[::1"},
                    UnreachableCase{"Empty", ""}),
    [](const testing::TestParamInfo<UnreachableCase> &info) { return std::string(info.param.name); });

TEST_F(Download, MissingFolderWritesNothing) {
    server_.Route("/a", {200, "a"});
    const QString target = dir_.filePath(QStringLiteral("no/such/folder/out.txt"));
    DownloadUrlToFile(server_.Url("/a"), target, QStringLiteral("app.exe"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("no"))));
    EXPECT_TRUE(server_.Requests().empty());
}

// A transfer that breaks off, however it does, leaves the target as it was (here: absent,
// or the old content) and no temporary file beside it.
TEST_F(Download, ATransferThatBreaksOffLeavesTheOldFile) {
    LocalHttpServer::Reply stall{200, "first part"};
    stall.stallAfterBody = true;
    server_.Route("/stall", stall);
    LocalHttpServer::Reply shorter{200, "only part of it"};
    shorter.declaredLength = 1000;
    server_.Route("/short-body", shorter);
    server_.Route("/loop", {302, "again", "Location: /loop\r\n"});
    server_.Route("/to-file", {302, "elsewhere", "Location: file:///etc/hostname\r\n"});
    LocalHttpServer::Reply trickle{200, QByteArray(40, 't')};
    trickle.trickleMs = 300; // about 3 bytes a second: no real connection is that slow
    server_.Route("/trickle", trickle);
    server_.Route("/big", {200, Bytes(3 * 1024 * 1024)});
    const struct {
        const char *path;
        TransferLimits limits;
    } cases[] = {
        {"/stall", Short},
        {"/short-body", Short},
        {"/loop", Short},
        {"/to-file", Short},
        {"/trickle", TransferLimits{.ConnectSeconds = 5, .StallSeconds = 2}},
        // A disk that would be left with less free space than it has now is full enough.
        {"/big", TransferLimits{.ConnectSeconds = 5, .StallSeconds = 5, .KeepFreeBytes = int64_t(1) << 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        for (const bool existed : {false, true}) {
            QFile::remove(Target());
            if (existed)
                WriteFile(Target(), "old content");
            QElapsedTimer took;
            took.start();
            DownloadUrlToFile(server_.Url(c.path), Target(), QStringLiteral("app.exe"), c.limits);
            EXPECT_LT(took.elapsed(), 8000);
            EXPECT_EQ(QFileInfo::exists(Target()), existed);
            if (existed)
                EXPECT_EQ(ReadFile(Target()), "old content");
            const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(left, existed ? QStringList{QStringLiteral("out.bin")} : QStringList()) << left.join(u' ').toStdString();
        }
    }
}

// A page that never ends is cut where the cap is: what arrived up to it is the download.
TEST_F(Download, ACappedDownloadKeepsItsFirstBytes) {
    const QByteArray body = Bytes(3 * 1024 * 1024);
    server_.Route("/long", {200, body});
    for (const int64_t cap : {int64_t(1000), int64_t(body.size()), int64_t(body.size()) + 1}) {
        SCOPED_TRACE(cap);
        WriteFile(Target(), "old content");
        DownloadUrlToFile(server_.Url("/long"), Target(), QStringLiteral("app.exe"),
                          TransferLimits{.ConnectSeconds = 5, .StallSeconds = 5, .MaxBytes = cap});
        EXPECT_EQ(ReadFile(Target()), body.left(cap));
    }
}

// The replaced file keeps its mode; a new one gets what the umask leaves.
TEST_F(Download, TheReplacedFileKeepsItsMode) {
    server_.Route("/a", {200, "new"});
    WriteFile(Target(), "old");
    ASSERT_EQ(chmod(QFile::encodeName(Target()).constData(), 0640), 0);
    DownloadUrlToFile(server_.Url("/a"), Target(), QStringLiteral("app.exe"));
    EXPECT_EQ(ReadFile(Target()), "new");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Target()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A FIFO, a device or a folder as the target is refused at once: nothing waits on it,
// nothing replaces it, nothing is fetched.
TEST_F(Download, ATargetThatIsNoRegularFileIsRefusedWithoutWaiting) {
    server_.Route("/a", {200, "body"});
    const QString fifo = Target("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Target("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &target : {fifo, folder, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        QElapsedTimer took;
        took.start();
        DownloadUrlToFile(server_.Url("/a"), target, QStringLiteral("app.exe"), Short);
        EXPECT_LT(took.elapsed(), 5000);
    }
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(Download, ProxyFromTheEnvironment) {
    server_.Route("/page", {200, "through the proxy"});
    ScopedEnv proxy("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(server_.Port()).toLatin1());
    DownloadUrlToFile(QStringLiteral("http://example.invalid/page"), Target(), QStringLiteral("app.exe"), Short);
    EXPECT_EQ(ReadFile(Target()), "through the proxy");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].startsWith("GET http://example.invalid/page ")) << requests[0].constData();
}

TEST_F(Download, WebValueSourceReadsTheBodyAndLeavesNoFile) {
    ScopedRuntimeDir runtime;
    server_.Route("/price", {200, "<p>Price: 17 EUR</p>\r\n"});
    FakeItems items;
    ValueEnvironment env{&items, QStringLiteral("app.exe")};
    const Source source{.kind = SourceWebAddress, .location = server_.Url("/price"), .start = "Price: ",
                        .end = " EUR", .useStart = 1, .useEnd = 1};
    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env), "17");
    EXPECT_EQ(ResolveInteger(source.In(GroupB), GroupB, env), 17);
    EXPECT_TRUE(runtime.TempFiles().isEmpty()) << runtime.TempFiles().join(u',').toStdString();

    const Source missing{.kind = SourceWebAddress, .location = server_.Url("/nothing"), .cut = 1};
    EXPECT_EQ(ResolveText(missing.In(2), 2, env), "no route /nothing");
}

class FtpUpload : public testing::Test {
protected:
    static constexpr const char *User = "author";
    static constexpr const char *Password = "s3cret";

    FtpUpload() {
        QDir().mkpath(Root(QStringLiteral("inbox")));
        server_ = std::make_unique<LocalFtpServer>(root_.path(), QString::fromLatin1(User), QString::fromLatin1(Password));
        local_ = WriteFile(files_.filePath(QStringLiteral("local.bin")), content_);
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Log().constData(); }
    QString Root(const QString &relative) const { return root_.filePath(relative); }
    void Upload(const QString &folder, const QString &name, const QString &password = QString::fromLatin1(Password),
                const QString &local = QString()) {
        FtpUploadFile(server_->Address(), QString::fromLatin1(User), password, local.isEmpty() ? local_ : local,
                      folder, name, Short);
    }
    QStringList Stored() const {
        QStringList files;
        for (const QString &name : QDir(root_.path()).entryList(QDir::Files))
            files << name;
        for (const QString &name : QDir(Root(QStringLiteral("inbox"))).entryList(QDir::Files))
            files << QStringLiteral("inbox/") + name;
        return files;
    }

    const QByteArray content_ = Bytes(3000);
    QTemporaryDir root_, files_;
    QString local_;
    std::unique_ptr<LocalFtpServer> server_;
};

TEST_F(FtpUpload, IntoTheRemoteFolderInBinary) {
    Upload(QStringLiteral("inbox"), QStringLiteral("report.bin"));
    EXPECT_EQ(ReadFile(Root(QStringLiteral("inbox/report.bin"))), content_);
    EXPECT_EQ(Stored(), QStringList{"inbox/report.bin"});
}

TEST_F(FtpUpload, MissingFolderUploadsIntoTheLoginFolder) {
    Upload(QStringLiteral("no/such/folder"), QStringLiteral("report.bin"));
    EXPECT_EQ(ReadFile(Root(QStringLiteral("report.bin"))), content_);
    EXPECT_EQ(Stored(), QStringList{"report.bin"});
}

TEST_F(FtpUpload, EmptyFolderAndNameWithBlanks) {
    Upload(QString(), QStringLiteral("my report #1.bin"));
    EXPECT_EQ(Stored(), QStringList{"my report #1.bin"});
}

TEST_F(FtpUpload, FolderWithALineBreakIsNoFolder) {
    Upload(QStringLiteral("inbox\r\nDELE x"), QStringLiteral("r.bin"));
    EXPECT_EQ(Stored(), QStringList{"r.bin"});
}

TEST_F(FtpUpload, NothingArrivesWithoutLoginOrLocalFile) {
    Upload(QStringLiteral("inbox"), QStringLiteral("a.bin"), QStringLiteral("wrong"));
    Upload(QStringLiteral("inbox"), QStringLiteral("b.bin"), QString::fromLatin1(Password),
           files_.filePath(QStringLiteral("missing.bin")));
    Upload(QStringLiteral("inbox"), QStringLiteral("c.bin"), QString::fromLatin1(Password), files_.path());
    // A FIFO as the file to send is refused at once, never read from.
    const QString fifo = files_.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer took;
    took.start();
    Upload(QStringLiteral("inbox"), QStringLiteral("d.bin"), QString::fromLatin1(Password), fifo);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(Stored(), QStringList());
}

TEST_F(FtpUpload, UnreachableServersReturn) {
    FtpUploadFile(QStringLiteral("nosuchhost.invalid"), QString::fromLatin1(User), QString::fromLatin1(Password),
                  local_, QStringLiteral("inbox"), QStringLiteral("x.bin"), Short);
    FtpUploadFile(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), QString::fromLatin1(User),
                  QString::fromLatin1(Password), local_, QStringLiteral("inbox"), QStringLiteral("x.bin"), Short);
    FtpUploadFile(QStringLiteral("127.0.0.1/inbox"), QString::fromLatin1(User), QString::fromLatin1(Password), local_,
                  QString(), QStringLiteral("x.bin"), Short);
    EXPECT_EQ(Stored(), QStringList());
}

// What the engine writes to stderr with --diagnose while BODY runs.
template <typename Body>
QByteArray DiagnosticsOf(Body body) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    std::FILE *capture = std::fopen(QFile::encodeName(path).constData(), "w");
    dup2(fileno(capture), fileno(stderr));
    SetDiagnosticsEnabled(true);
    body();
    SetDiagnosticsEnabled(false);
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(capture);
    return ReadFile(path);
}

// Failures are told with --diagnose, but a password in an address or server never is.
TEST(TransferDiagnostics, NeverShowAPassword) {
    NoProxyScope noProxy;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out"));
    const QString local = WriteFile(dir.filePath(QStringLiteral("local")), "x");
    const QByteArray said = DiagnosticsOf([&] {
        DownloadUrlToFile(QStringLiteral("http://author:s3cret@127.0.0.1:%1/").arg(ClosedPort()), target,
                          QStringLiteral("app"), Short);
        DownloadUrlToFile(QStringLiteral("author:s3cret@127.0.0.1/page"), target, QStringLiteral("app"), Short);
        FtpUploadFile(QStringLiteral("author:s3cret@127.0.0.1"), QStringLiteral("author"), QStringLiteral("s3cret"),
                      local, QString(), QStringLiteral("r"), Short);
        FtpUploadFile(QStringLiteral("127.0.0.1:%1").arg(ClosedPort()), QStringLiteral("author"),
                      QStringLiteral("s3cret"), local, QString(), QStringLiteral("r"), Short);
    });
    EXPECT_EQ(said.count("formrun: "), 4) << said.constData();
    EXPECT_FALSE(said.contains("s3cret")) << said.constData();
}

// An HTTPS server on 127.0.0.1 with a certificate made for this run, serving one page.
class HttpsServer {
public:
    explicit HttpsServer(const TestCertificate &certificate)
        : server_({QStringLiteral(FORMRUN_SOURCE_DIR "/tests/values/https_server.py"), certificate.CertFile,
                   certificate.KeyFile, QStringLiteral("secret page")}) {}
    bool Running() const { return server_.Port() > 0; }
    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/page").arg(server_.Port()); }

private:
    PythonServer server_;
};

// Downloads and web values over HTTPS trust the roots of FORMRUN_CA_FILE besides the
// system's, and nothing else: each refusal fetches nothing and --diagnose says why.
class HttpsDownload : public testing::Test, protected NoProxy {
protected:
    void SetUp() override {
        ASSERT_TRUE(keys_.isValid());
        local_ = MakeCertificate(keys_.path(), QStringLiteral("local"), QStringLiteral("IP:127.0.0.1"));
        misnamed_ = MakeCertificate(keys_.path(), QStringLiteral("other"), QStringLiteral("DNS:other.example"));
        ASSERT_TRUE(local_ && misnamed_) << "openssl could not make a certificate";
    }
    QString Target() const { return keys_.filePath(QStringLiteral("out.html")); }

    QTemporaryDir keys_;
    std::optional<TestCertificate> local_, misnamed_;
};

TEST_F(HttpsDownload, OnlyATrustedCertificateForTheHostIsAccepted) {
    const QString noCertificate = WriteFile(keys_.filePath(QStringLiteral("empty.pem")), "no certificate here\n");
    struct Case {
        const char *what;
        const TestCertificate &served;
        QString roots;      // FORMRUN_CA_FILE; empty: unset
        QByteArray page;    // what arrives
        const char *reason; // in what --diagnose says; null: nothing is said
    } cases[] = {
        {"a certificate trusted through FORMRUN_CA_FILE", *local_, local_->CertFile, "secret page", nullptr},
        {"a certificate nobody trusts", *local_, QString(), "", "certificate problem"},
        {"a trusted certificate for another name", *misnamed_, misnamed_->CertFile, "", "subject name"},
        {"FORMRUN_CA_FILE naming no certificate", *local_, noCertificate, "", "no certificate can be read from FORMRUN_CA_FILE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HttpsServer server(c.served);
        ASSERT_TRUE(server.Running());
        ScopedEnv roots("FORMRUN_CA_FILE", QFile::encodeName(c.roots), c.roots.isEmpty());
        QFile::remove(Target());
        const QByteArray said = StderrOf([&] {
            SetDiagnosticsEnabled(true);
            DownloadUrlToFile(server.Url(), Target(), QStringLiteral("app"), Short);
            SetDiagnosticsEnabled(false);
        });
        EXPECT_EQ(ReadFile(Target()), c.page);
        // A refused connection writes nothing at all.
        EXPECT_EQ(QFileInfo::exists(Target()), c.reason == nullptr);
        if (c.reason) {
            EXPECT_TRUE(said.contains(c.reason)) << said.constData();
        } else {
            EXPECT_EQ(said, QByteArray());
        }
    }
}

// A web value source fetches through the same client and the same roots.
TEST_F(HttpsDownload, AWebValueReadsATrustedPage) {
    ScopedRuntimeDir runtime;
    HttpsServer server(*local_);
    ASSERT_TRUE(server.Running());
    TAction action;
    action.Number(GroupB, 2) = SourceWebAddress;
    action.Text(GroupB, 3) = server.Url();
    ValueEnvironment env;
    {
        ScopedEnv roots("FORMRUN_CA_FILE", QFile::encodeName(local_->CertFile));
        EXPECT_EQ(ResolveText(action, GroupB, env), u"secret page");
    }
    ScopedEnv noRoots("FORMRUN_CA_FILE", {}, true);
    EXPECT_EQ(ResolveText(action, GroupB, env), QString());
}

} // namespace
} // namespace formrun::test
