#include "uVeskUtils.h"

#include "uFirmwareImage.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray CutHead(QByteArray &s, qsizetype n)
{
    if (n <= 0)
        return {};
    const qsizetype taken = qMin(n, s.size());
    QByteArray head = s.left(taken);
    s.remove(0, taken);
    return head;
}

namespace {

// Closes the descriptor whatever leaves the scope.
struct TFileDescriptor
{
    int Fd;
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QByteArray LoadFileToAnsiString(const QString &fileName, qint64 limit)
{
    const auto cannotOpen = [&fileName](const QString &why) {
        return EFirmwareFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    };
    // Without waiting: opening a pipe for reading would wait for a writer.
    const TFileDescriptor file {::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0)
        throw cannotOpen(SystemError(errno));
    struct stat status {};
    if (::fstat(file.Fd, &status) != 0)
        throw cannotOpen(SystemError(errno));
    if (!S_ISREG(status.st_mode))
        throw cannotOpen(QStringLiteral("Not a regular file."));
    // Read to its end: a file that grows meanwhile is read on, up to the
    // limit, never cut where its size was.
    QByteArray content(qsizetype(qMin<qint64>(qMax<qint64>(status.st_size, 0), limit) + 1), Qt::Uninitialized);
    qint64 done = 0;
    while (done <= limit) {
        if (done == content.size())
            content.resize(qsizetype(qMin<qint64>(limit + 1, done * 2)));
        const ssize_t n = ::read(file.Fd, content.data() + done, size_t(content.size() - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EFirmwareFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, SystemError(errno)));
        }
        done += n;
    }
    content.truncate(qsizetype(done));
    return content;
}
