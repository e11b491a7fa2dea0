// libFuzzer target for the GEDCOM reader.
//
// Every input is read as a data file. Beyond "no crash, no sanitizer report" the target checks
// what must hold for any file: a tree that was read has dense numbers, the writer does not fail
// on it in the file's own encoding, and saved as UTF-8 it loads again with the same lists (see
// roundTripFault). Set NORVEL_FUZZ_VERBOSE to see the difference before the abort.

#include "roundtripcheck.h"
#include "writer.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

using namespace norvel;

namespace {

[[noreturn]] void fault(const QString &what)
{
    if (qEnvironmentVariableIsSet("NORVEL_FUZZ_VERBOSE"))
        std::fprintf(stderr, "norvel fuzz: %s\n", qPrintable(what));
    else
        std::fprintf(stderr, "norvel fuzz: %s\n", qPrintable(what.section(u'\n', 0, 0)));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FamilyTree tree;
    QString problem;
    const bool read = loadForCheck(tree, bytes, &problem);
    if (!problem.isEmpty())
        fault(problem);
    // Read in parts of two records on several threads, the input gives the same load.
    problem = partsFault(bytes, 2);
    if (!problem.isEmpty())
        fault(problem);
    if (!read)
        return 0;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    if (!SaveGedcom(tree, buffer, ctx))
        fault(QStringLiteral("saving in the file's own encoding failed"));

    problem = roundTripFault(tree, EncodingChoice::UTF8);
    if (!problem.isEmpty())
        fault(problem);
    return 0;
}
