// The fuzz targets' checks, run in the suite: every input of the small
// corpus in framework/fuzz/corpus, then a fixed number of inputs made from
// it by seeded mutation, through the RTF reader and the container reader.
// The same checks run under libFuzzer with the sanitizers (framework/fuzz).
#include "framework/fuzz/FuzzChecks.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QList<QByteArray> Corpus(const QString& kind)
{
    QList<QByteArray> inputs;
    const QDir dir(ibtest::SourceDir() + QStringLiteral("/framework/fuzz/corpus/") + kind);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            inputs << f.readAll();
    }
    return inputs;
}

// A deterministic stand-in for the fuzzer's mutations: byte changes,
// insertions of bytes that matter to the formats, deletions, copies of a
// piece, splices of two inputs and big-endian numbers at random places.
class Mutator {
public:
    explicit Mutator(const QList<QByteArray>& corpus, std::uint32_t seed) : m_corpus(corpus), m_rng(seed) {}

    QByteArray Next()
    {
        QByteArray b = m_corpus.at(Pick(m_corpus.size()));
        const int steps = 1 + Pick(6);
        for (int s = 0; s < steps; ++s)
            Mutate(b);
        if (b.size() > 8192)
            b.truncate(8192);
        return b;
    }

private:
    int Pick(qsizetype n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<qsizetype>(0, n - 1)(m_rng)); }

    void Mutate(QByteArray& b)
    {
        static const char special[] = {'{', '}', '\\', '\'', ';', ' ', '0', '9', '-', 'u', 'b', 'f', 'x',
                                       '\0', '\r', '\n', '\x7f', '\x80', '\xc3', '\xe9', '\xff', '/', '.'};
        switch (Pick(8)) {
        case 0:
            if (!b.isEmpty())
                b[Pick(b.size())] = char(Pick(256));
            break;
        case 1:
            b.insert(Pick(b.size() + 1), special[Pick(sizeof special)]);
            break;
        case 2:
            if (!b.isEmpty()) {
                const int at = Pick(b.size());
                b.remove(at, 1 + Pick(qMin<qsizetype>(16, b.size() - at)));
            }
            break;
        case 3:
            if (!b.isEmpty()) {
                const int at = Pick(b.size());
                const QByteArray piece = b.mid(at, 1 + Pick(32));
                b.insert(Pick(b.size() + 1), piece.repeated(1 + Pick(4)));
            }
            break;
        case 4: {
            const QByteArray& other = m_corpus.at(Pick(m_corpus.size()));
            b = b.left(Pick(b.size() + 1)) + other.mid(Pick(other.size() + 1));
            break;
        }
        case 5:
            b.truncate(Pick(b.size() + 1));
            break;
        case 6: {
            static const quint64 numbers[] = {0, 1, 2, 255, 256, 1024, 1025, 0x7FFFFFFF, 0x80000000,
                                              0xFFFFFFFF, quint64(1) << 32, quint64(1) << 63, ~quint64(0)};
            quint64 v = numbers[Pick(std::size(numbers))];
            const int width = Pick(2) ? 4 : 8;
            if (b.size() >= width) {
                const int at = Pick(b.size() - width + 1);
                for (int i = width - 1; i >= 0; --i, v >>= 8)
                    b[at + i] = char(v & 0xFF);
            }
            break;
        }
        default: {
            static const char* words[] = {"\\u-1 ", "\\u55357", "\\uc3 ", "\\bin5 ", "\\'8", "{\\*\\x ",
                                          "\\fonttbl", "{\\colortbl", "\\fcharset128 ", "\\ansicpg932 ",
                                          "\\par", "\\qc", "\\f", "\\cf2", "\\fs0 ", "{\\rtf1"};
            b.insert(Pick(b.size() + 1), words[Pick(std::size(words))]);
            break;
        }
        }
    }

    const QList<QByteArray>& m_corpus;
    std::mt19937 m_rng;
};

constexpr int kGeneratedInputs = 3000;

} // namespace

TEST(FuzzReplay, RtfReaderCorpusAndGeneratedInputs)
{
    const QList<QByteArray> corpus = Corpus(QStringLiteral("rtf"));
    ASSERT_GE(corpus.size(), 5);
    for (const QByteArray& input : corpus) {
        const QString problem = FuzzChecks::CheckRtfReader(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                                           std::size_t(input.size()));
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString() << "\n" << input.toStdString();
    }
    Mutator mutator(corpus, 20240607u);
    int failures = 0;
    for (int i = 0; i < kGeneratedInputs && failures < 5; ++i) {
        const QByteArray input = mutator.Next();
        const QString problem = FuzzChecks::CheckRtfReader(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                                           std::size_t(input.size()));
        if (!problem.isEmpty()) {
            ++failures;
            ADD_FAILURE() << "input " << i << ": " << problem.toStdString() << "\n" << input.toBase64().toStdString();
        }
    }
}

TEST(FuzzReplay, ContainerReaderCorpusAndGeneratedInputs)
{
    const QList<QByteArray> corpus = Corpus(QStringLiteral("container"));
    ASSERT_GE(corpus.size(), 5);
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    int accepted = 0;
    for (const QByteArray& input : corpus) {
        const QString problem = FuzzChecks::CheckContainerReader(
            reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()), sandbox.path());
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString() << "\n" << input.toHex().toStdString();
        accepted += Container::List(input) ? 1 : 0;
    }
    // The corpus holds sound containers as well as refused ones.
    EXPECT_GE(accepted, 2);
    EXPECT_LT(accepted, corpus.size());
    Mutator mutator(corpus, 19770101u);
    int failures = 0;
    for (int i = 0; i < kGeneratedInputs && failures < 5; ++i) {
        const QByteArray input = mutator.Next();
        const QString problem = FuzzChecks::CheckContainerReader(
            reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()), sandbox.path());
        if (!problem.isEmpty()) {
            ++failures;
            ADD_FAILURE() << "input " << i << ": " << problem.toStdString() << "\n" << input.toHex().toStdString();
        }
    }
}

// Without the sanitizers a leak shows as heap that stays in use: after two
// passes that fill the caches of Qt and of the readers, further passes over
// the same inputs must leave the heap where it was (a few bytes lost per
// input would add up to far more than the slack).
TEST(FuzzReplay, ReplayingTheCorpusAgainKeepsNoMemory)
{
#if defined(__GLIBC__)
    const QList<QByteArray> rtf = Corpus(QStringLiteral("rtf"));
    const QList<QByteArray> containers = Corpus(QStringLiteral("container"));
    ASSERT_FALSE(rtf.isEmpty());
    ASSERT_FALSE(containers.isEmpty());
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    auto pass = [&] {
        for (int round = 0; round < 10; ++round) {
            for (const QByteArray& b : rtf)
                FuzzChecks::CheckRtfReader(reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()));
            for (const QByteArray& b : containers)
                FuzzChecks::CheckContainerReader(reinterpret_cast<const std::uint8_t*>(b.constData()),
                                                 std::size_t(b.size()), sandbox.path());
        }
    };
    pass();
    pass();
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10; ++i)
        pass();
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 64 * 1024) << "heap in use grew from " << before << " to " << after << " bytes";
#else
    GTEST_SKIP() << "needs glibc's heap statistics";
#endif
}
