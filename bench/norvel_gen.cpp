// norvel-gen N OUT.ged [--encoding NAME] [--seed S] [--ansi-codepage N] [--rich]
// Writes a synthetic data file of N persons (see generator.h).

#include "generator.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace norvel;

// Prints to stderr and returns the exit status too, so main can leave with it at each rejected
// argument. The 2 stands apart from the 1 that main returns when the file cannot be generated.
static int usage()
{
    std::fprintf(stderr,
                 "usage: norvel-gen N OUT.ged [--encoding UTF8|UTF7|Unicode|ANSI|BigEndianUnicode|ASCII]"
                 " [--seed S] [--ansi-codepage N] [--rich]\n");
    return 2;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    bench::GeneratorOptions o;
    char *end = nullptr;
    o.persons = int(std::strtol(argv[1], &end, 10));
    // strtol stops at the first character it cannot use, so a leftover one, as in "10k", refuses
    // the count. Zero is let through, a negative count is not.
    if (*end || o.persons < 0)
        return usage();
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        // An option that takes a value matches only if another argument follows. A trailing
        // "--seed" therefore matches no branch and ends in usage. The ++i in those branches
        // consumes the value, so the loop does not read it as an option.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--encoding") && hasValue) {
            const auto e = encodingFromName(QString::fromLocal8Bit(argv[++i]));
            if (!e)
                return usage();
            o.encoding = *e;
        } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--rich")) {
            o.rich = true;
        } else if (!std::strcmp(argv[i], "--ansi-codepage") && hasValue) {
            o.ansiCodePage = int(std::strtol(argv[++i], nullptr, 10));
        } else {
            return usage();
        }
    }
    bench::GeneratedFile info;
    QString error;
    if (!bench::generateGedcom(o, out, &info, &error)) {
        std::fprintf(stderr, "norvel-gen: %s: %s\n", argv[2], qPrintable(error));
        return 1;
    }
    std::printf("%s: %lld bytes, %d persons, %d families, %d notes, %d generations\n", argv[2],
                static_cast<long long>(info.bytes), info.persons, info.families, info.notes,
                info.generations);
    return 0;
}
