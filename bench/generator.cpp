#include "generator.h"

#include "encodings.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <vector>

namespace norvel::bench {

namespace {

// splitmix64: small, fast and the same on every platform, so a seed always gives one file.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed) {}
    uint64_t next()
    {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive, since the remainder of a division by zero is
    // undefined.
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template<typename T, size_t N>
    const T &pick(const std::array<T, N> &a) { return a[size_t(below(int(N)))]; }

private:
    uint64_t s_;
};

// Three name cultures, written in mixed case as other programs keep them.
struct Culture {
    std::array<const char *, 12> male;
    std::array<const char *, 12> female;
    std::array<const char *, 12> surnames;
    std::array<const char *, 10> places;
};

// The draws rnd.below(3) and rnd.below(12) in generateGedcom repeat these sizes by hand, so a
// changed table needs them changed too. The literals must be compiled as UTF-8, because
// Output::flush decodes the buffer as such.
const std::array<Culture, 3> kCultures = {{
    {{"Ahmet", "Mehmet", "İsmail", "Çağrı", "Ömer", "Mustafa", "Hüseyin", "İbrahim", "Şükrü",
      "Doğan", "Ilgaz", "Oğuz"},
     {"Ayşe", "Fatma", "Gülşen", "Şebnem", "Çiğdem", "Hülya", "Öykü", "Zeynep", "İpek", "Dilşad",
      "Ilgın", "Müzeyyen"},
     {"Yılmaz", "Öztürk", "Şahin", "Çelik", "Doğan", "Kılıç", "Aydın", "Özdemir", "Arslan",
      "Güneş", "Ağaoğlu", "İnce"},
     {"İstanbul, Türkiye", "Eskişehir, Türkiye", "Çanakkale, Türkiye", "Muğla, Türkiye",
      "Iğdır, Türkiye", "Şanlıurfa, Türkiye", "Kırşehir, Türkiye", "Ağrı, Türkiye",
      "Gümüşhane, Türkiye", "Düzce, Türkiye"}},
    {{"Иван", "Пётр", "Дмитрий", "Алексей", "Сергей", "Николай", "Юрий", "Григорий", "Фёдор",
      "Тарас", "Богдан", "Ярослав"},
     {"Анна", "Жанна", "Мария", "Ольга", "Татьяна", "Екатерина", "Юлия", "Наталья", "Ксения",
      "Оксана", "Людмила", "Галина"},
     {"Смирнов", "Кузнецов", "Попов", "Васильев", "Шевченко", "Бондаренко", "Ковальчук",
      "Соколов", "Михайлов", "Фёдоров", "Щербаков", "Жуков"},
     {"Москва, Россия", "Санкт-Петербург, Россия", "Київ, Україна", "Львів, Україна",
      "Новосибирск, Россия", "Харків, Україна", "Екатеринбург, Россия", "Одеса, Україна",
      "Ярославль, Россия", "Чернігів, Україна"}},
    {{"Jürgen", "Günther", "Björn", "Jörg", "Hans-Jürgen", "Uwe", "Klaus", "Dieter", "Rüdiger",
      "Sönke", "Matthäus", "Lukas"},
     {"Anneliese", "Käthe", "Gisela", "Ursula", "Hannelore", "Jutta", "Bärbel", "Dörte", "Lieselotte",
      "Grete", "Margarete", "Süße"},
     {"Müller", "Schäfer", "Weiß", "Größer", "Bäcker", "Schröder", "Köhler", "Krämer", "Jäger",
      "Hoßfeld", "Mößner", "Strauß"},
     {"München, Bayern", "Köln, Nordrhein-Westfalen", "Düsseldorf, Nordrhein-Westfalen",
      "Nürnberg, Bayern", "Görlitz, Sachsen", "Lübeck, Schleswig-Holstein",
      "Osnabrück, Niedersachsen", "Fürth, Bayern", "Würzburg, Bayern", "Saarbrücken, Saarland"}},
}};

const std::array<const char *, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const std::array<const char *, 12> kMonthsLower = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};

const std::array<const char *, 16> kNoteWords = {
    "çiftçi", "öğretmen", "değirmenci", "köyünde", "doğdu", "evlendi", "учитель", "кузнец",
    "переехал", "в город", "Bäckermeister", "Müllerin", "zog nach", "heiratete", "soldier",
    "emigrated"};

// fams has room for two marriages, filled from the front; surname is an index into the surnames of
// the person's culture, so a child inherits it as a number.
struct Person {
    int32_t famc = 0;
    int32_t fams[2] = {0, 0};
    uint16_t birthYear = 0;
    uint8_t culture = 0;
    uint8_t surname = 0;
    bool male = false;
};

struct Family {
    int32_t husb = 0;
    int32_t wife = 0;
    std::vector<int32_t> children;
    uint16_t year = 0;
};

// Collects the file as UTF-8 and writes it in large pieces, encoded as asked.
class Output {
public:
    // The file must already be open, because the byte order mark goes out at once, past the buffer
    // that flush would encode. Both arguments are kept as references and have to outlive this
    // object.
    Output(QFile &file, const GeneratorOptions &o) : file_(file), opt_(o)
    {
        buf_.reserve(kChunk + 4096);
        put(byteOrderMark(opt_.encoding));
    }
    Output &operator<<(const char *s)
    {
        buf_.append(s);
        return *this;
    }
    Output &operator<<(int64_t n)
    {
        char tmp[24];
        const int len = std::snprintf(tmp, sizeof tmp, "%lld", static_cast<long long>(n));
        buf_.append(tmp, len);
        return *this;
    }
    Output &operator<<(int n) { return *this << int64_t(n); }
    void endLine()
    {
        // The size is tested here and not in the operators, so a piece may exceed kChunk by up to
        // a line but does not end inside one.
        buf_.append("\r\n", 2);
        if (buf_.size() >= kChunk)
            flush();
    }
    bool finish()
    {
        // Writes what is still below kChunk; no destructor does it, so without this call the end
        // of the file is lost.
        flush();
        return ok_;
    }
    qint64 written() const { return written_; }

private:
    static constexpr qsizetype kChunk = 1 << 22;
    void put(const QByteArray &bytes)
    {
        // After a failed or short write ok_ stays false and later pieces are skipped, while
        // written_ goes on counting, so the count is meaningful only when finish() returned true.
        if (ok_ && !bytes.isEmpty())
            ok_ = file_.write(bytes) == bytes.size();
        written_ += bytes.size();
    }
    void flush()
    {
        // Pieces end at a line end, so every piece is complete text in any encoding.
        if (opt_.encoding == EncodingChoice::UTF8)
            put(buf_);
        else
            put(encodeBody(QString::fromUtf8(buf_), opt_.encoding, opt_.ansiCodePage));
        buf_.clear();
    }

    QFile &file_;
    const GeneratorOptions &opt_;
    QByteArray buf_;
    qint64 written_ = 0;
    bool ok_ = true;
};

// A date of the year in one of the forms the reader accepts.
void writeDate(Output &out, Random &rnd, int year)
{
    // Month and day are drawn even for the forms that leave them out, so every date takes three
    // draws. Days stop at 28, which is valid in February too.
    const int month = 1 + rnd.below(12);
    const int day = 1 + rnd.below(28);
    char tmp[48];
    // Cases 0 and 1 share a form, giving it two chances in eight. For 7 March 1850 the forms are 7
    // MAR 1850, 07.03.1850, 7/3/1850, 07-mar-1850, MAR 1850, 1850 and ABT 1850.
    switch (rnd.below(8)) {
    case 0:
    case 1:
        std::snprintf(tmp, sizeof tmp, "%d %s %d", day, kMonths[size_t(month - 1)], year);
        break;
    case 2:
        std::snprintf(tmp, sizeof tmp, "%02d.%02d.%d", day, month, year);
        break;
    case 3:
        std::snprintf(tmp, sizeof tmp, "%d/%d/%d", day, month, year);
        break;
    case 4:
        std::snprintf(tmp, sizeof tmp, "%02d-%s-%d", day, kMonthsLower[size_t(month - 1)], year);
        break;
    case 5:
        std::snprintf(tmp, sizeof tmp, "%s %d", kMonths[size_t(month - 1)], year);
        break;
    case 6:
        std::snprintf(tmp, sizeof tmp, "%d", year);
        break;
    default:
        std::snprintf(tmp, sizeof tmp, "ABT %d", year);
        break;
    }
    out << "2 DATE " << tmp;
    out.endLine();
}

// A note of one to three paragraphs; long paragraphs go on in CONC lines that are cut inside
// a word, as programs do to keep the blanks.
void writeNote(Output &out, Random &rnd, int number)
{
    out << "0 @NI" << number << "@ NOTE";
    out.endLine();
    const int paragraphs = 1 + rnd.below(2);
    for (int p = 0; p < paragraphs; ++p) {
        QByteArray text;
        const int words = 3 + rnd.below(p == 0 ? 17 : 8);
        for (int w = 0; w < words; ++w) {
            if (w)
                text.append(' ');
            text.append(rnd.pick(kNoteWords));
        }
        text.append('.');
        // The NOTE line carries no text, so the first paragraph continues it with CONC; CONT
        // starts the second on a new line, and further pieces of either use CONC.
        const char *tag = p == 0 ? "1 CONC " : "1 CONT ";
        qsizetype at = 0;
        while (at < text.size()) {
            // A piece shrinks from at most 120 bytes until the cut is allowed; the last one is
            // taken whole. In 200 bytes with a blank at offset 120 and one-byte letters before it,
            // len drops to 119 and 81 bytes follow. Stopping at len 1 keeps the outer loop moving.
            qsizetype len = std::min<qsizetype>(text.size() - at, 120);
            // Cut only between two letters of a word, never inside a UTF-8 sequence.
            while (at + len < text.size() && len > 1 &&
                   ((uchar(text[at + len]) & 0xC0) == 0x80 || text[at + len] == ' ' ||
                    text[at + len - 1] == ' '))
                --len;
            out << tag << text.mid(at, len).constData();
            out.endLine();
            at += len;
            tag = "1 CONC ";
        }
    }
}

}  // namespace

bool generateGedcom(const GeneratorOptions &o, const QString &path, GeneratedFile *info,
                    QString *errorText)
{
    Random rnd(o.seed);
    // With this second sequence, switching o.rich on leaves the draws of rnd, and so the tree and
    // the ordinary lines, unchanged.
    Random extra(o.seed * 7919 + 17);  // the rich lines draw from their own sequence
    const int n = std::max(0, o.persons);
    std::vector<Person> persons;
    std::vector<Family> families;
    persons.reserve(size_t(n));
    families.reserve(size_t(n / 2 + 8));

    auto newPerson = [&](bool male, int32_t famc, int year, int culture, int surname) {
        Person p;
        p.male = male;
        p.famc = famc;
        p.birthYear = uint16_t(year);
        p.culture = uint8_t(culture);
        p.surname = uint8_t(surname);
        persons.push_back(p);
        return int32_t(persons.size());
    };
    auto marry = [&](int32_t who) {
        Person &p = persons[size_t(who - 1)];
        // A second marriage goes into slot 1; a third would overwrite it, so callers marry nobody
        // more than twice.
        const int slot = p.fams[0] ? 1 : 0;
        // The remaining 30 percent may draw the same culture again, so about 70 + 30 / 3 = 80
        // percent of couples share one.
        const int culture = rnd.chance(70) ? p.culture : rnd.below(3);
        const int32_t spouse = newPerson(!p.male, 0, p.birthYear - 5 + rnd.below(10), culture,
                                         rnd.below(12));
        Family f;
        // newPerson may have moved the vector, so p must not be used from here on and the person
        // is looked up anew.
        f.husb = persons[size_t(who - 1)].male ? who : spouse;
        f.wife = persons[size_t(who - 1)].male ? spouse : who;
        f.year = uint16_t(persons[size_t(who - 1)].birthYear + 20 + rnd.below(12));
        families.push_back(std::move(f));
        const auto fam = int32_t(families.size());
        persons[size_t(who - 1)].fams[slot] = fam;
        persons[size_t(spouse - 1)].fams[0] = fam;
    };

    // Families are filled in the order they were founded, so the tree grows generation by
    // generation; when a line dies out, a new founder couple starts another one.
    int generations = 0;
    // Runs parallel to families: the resize after each marry gives the new family its generation.
    // next is the front of the queue, and families from there on still wait for their children.
    std::vector<uint16_t> familyGeneration;
    size_t next = 0;
    while (int(persons.size()) < n) {
        // The queue is empty at the start and when every line has died out. A founder couple adds
        // two persons, so with one place left the tree ends at n + 1: asking for 1 person gives 2.
        if (next == families.size()) {
            const int culture = rnd.below(3);
            marry(newPerson(true, 0, 1500 + rnd.below(40), culture, rnd.below(12)));
            familyGeneration.resize(families.size(), 0);
        }
        const auto fam = int32_t(next + 1);
        const int generation = familyGeneration[next];
        // A new founder couple starts at 0 again, so the result is the longest line and not a sum
        // over lines.
        generations = std::max(generations, generation + 1);
        // The average is 23 / 10 = 2.3 children; with 62 percent marrying and 4 percent of those
        // marrying twice, a family founds about 2.3 * 0.62 * 1.04 = 1.48 new ones, so the tree
        // tends to grow.
        static constexpr std::array<int, 10> kChildren = {0, 1, 1, 2, 2, 2, 3, 3, 4, 5};
        const int count = rnd.pick(kChildren);
        for (int c = 0; c < count && int(persons.size()) < n; ++c) {
            // Fetched again for each child, because newPerson and marry can move both vectors.
            const Family &f = families[next];
            const Person &father = persons[size_t(f.husb - 1)];
            // For a marriage in 1525 the first child is born in 1526 to 1528 and the second in
            // 1528 to 1530. The ranges only touch, so siblings stand in order of birth year.
            const int32_t child = newPerson(rnd.chance(50), fam, f.year + 1 + 2 * c + rnd.below(3),
                                            father.culture, father.surname);
            families[next].children.push_back(child);
            if (int(persons.size()) < n && rnd.chance(62)) {
                marry(child);
                familyGeneration.resize(families.size(), uint16_t(generation + 1));
                if (int(persons.size()) < n && rnd.chance(4)) {
                    marry(child);
                    familyGeneration.resize(families.size(), uint16_t(generation + 1));
                }
            }
        }
        ++next;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    Output out(file, o);
    // Looked up by the number behind o.encoding, so the order has to match EncodingChoice, and a
    // value above 5 would read past the end.
    static constexpr std::array<const char *, 6> kCharNames = {"UTF-8", "UTF-7", "UNICODE",
                                                               "ANSI", "UNICODE", "ASCII"};
    out << "0 HEAD"; out.endLine();
    out << "1 SOUR NORVEL_GEN"; out.endLine();
    out << "2 VERS 1.0"; out.endLine();
    out << "2 NAME Synthetic family trees"; out.endLine();
    out << "1 DEST ANY"; out.endLine();
    out << "1 DATE 1 SEP 2024"; out.endLine();
    out << "1 GEDC"; out.endLine();
    out << "2 VERS 5.5.1"; out.endLine();
    out << "2 FORM LINEAGE-LINKED"; out.endLine();
    out << "1 CHAR " << kCharNames[size_t(o.encoding)]; out.endLine();
    out << "1 SUBM @U1@"; out.endLine();
    out << "0 @U1@ SUBM"; out.endLine();
    out << "1 NAME Norvel benchmark"; out.endLine();

    // Number of each person's note, 0 for none, kept so that the records written at the end match
    // the references made here.
    std::vector<int32_t> noteOf(persons.size(), 0);
    int notes = 0;
    for (size_t k = 0; k < persons.size(); ++k) {
        const Person &p = persons[k];
        const Culture &c = kCultures[p.culture];
        const char *given1 = p.male ? rnd.pick(c.male) : rnd.pick(c.female);
        const char *given2 = rnd.chance(30) ? (p.male ? rnd.pick(c.male) : rnd.pick(c.female))
                                            : nullptr;
        const char *surname = c.surnames[p.surname];
        out << "0 @I" << int64_t(k + 1) << "@ INDI"; out.endLine();
        out << "1 NAME " << given1;
        if (given2)
            out << " " << given2;
        out << " /" << surname << "/";
        out.endLine();
        out << "2 GIVN " << given1;
        if (given2)
            out << " " << given2;
        out.endLine();
        out << "2 SURN " << surname; out.endLine();
        if (!rnd.chance(3)) {
            out << (p.male ? "1 SEX M" : "1 SEX F");
            out.endLine();
        }
        // The loop that writes the SOUR records uses the same formula; if the two differ,
        // references can point at sources that do not exist.
        const int sources = std::max(1, n / 100);
        if (rnd.chance(92)) {
            out << "1 BIRT"; out.endLine();
            if (rnd.chance(95))
                writeDate(out, rnd, p.birthYear);
            if (rnd.chance(80)) {
                out << "2 PLAC " << rnd.pick(c.places);
                out.endLine();
            }
            if (o.rich) {
                out << "2 SOUR @S" << 1 + extra.below(sources) << "@"; out.endLine();
                out << "3 PAGE p. " << 1 + extra.below(400); out.endLine();
            }
        }
        if (o.rich) {
            out << "1 BAPM"; out.endLine();
            writeDate(out, extra, p.birthYear);
            out << "2 PLAC " << extra.pick(c.places); out.endLine();
            out << "2 SOUR @S" << 1 + extra.below(sources) << "@"; out.endLine();
            out << "3 PAGE p. " << 1 + extra.below(400); out.endLine();
            out << "1 OCCU " << extra.pick(kNoteWords); out.endLine();
            out << "1 RESI"; out.endLine();
            out << "2 ADDR " << extra.pick(c.places); out.endLine();
            out << "2 DATE " << p.birthYear + 20 + extra.below(30); out.endLine();
            // Each person has a block of seven numbers, so no two are equal: k = 0 gets 1000000000
            // to 1000000006 and k = 1 starts at 1000000007.
            out << "1 _UID " << int64_t(1000000000 + k * 7 + extra.below(7)); out.endLine();
            out << "1 CHAN"; out.endLine();
            out << "2 DATE 1 SEP 2024"; out.endLine();
            // Starting at 10 keeps the minutes at two digits, 10 to 59, without padding.
            out << "3 TIME 12:" << 10 + extra.below(50) << ":00"; out.endLine();
        }
        // Death follows 1 to 85 years after the birth year; the minimum of one keeps the random
        // day and month from putting it before the birth.
        if (p.birthYear < 1950 && rnd.chance(70)) {
            out << "1 DEAT"; out.endLine();
            writeDate(out, rnd, p.birthYear + 1 + rnd.below(85));
        }
        if (p.famc) {
            out << "1 FAMC @F" << p.famc << "@";
            out.endLine();
        }
        for (int32_t f : p.fams) {
            if (f) {
                out << "1 FAMS @F" << f << "@";
                out.endLine();
            }
        }
        if (rnd.chance(31)) {
            noteOf[k] = ++notes;
            out << "1 NOTE @NI" << notes << "@";
            out.endLine();
        }
    }

    for (size_t k = 0; k < families.size(); ++k) {
        const Family &f = families[k];
        const Culture &c = kCultures[persons[size_t(f.husb - 1)].culture];
        out << "0 @F" << int64_t(k + 1) << "@ FAM"; out.endLine();
        out << "1 HUSB @I" << f.husb << "@"; out.endLine();
        out << "1 WIFE @I" << f.wife << "@"; out.endLine();
        for (int32_t child : f.children) {
            out << "1 CHIL @I" << child << "@";
            out.endLine();
        }
        if (rnd.chance(85)) {
            out << "1 MARR"; out.endLine();
            writeDate(out, rnd, f.year);
            if (rnd.chance(70)) {
                out << "2 PLAC " << rnd.pick(c.places);
                out.endLine();
            }
        }
        if (rnd.chance(4)) {
            out << "1 DIV"; out.endLine();
            // The divorce falls 2 to 21 years after the marriage year, so its random day cannot
            // precede the wedding.
            writeDate(out, rnd, f.year + 2 + rnd.below(20));
        }
        if (o.rich) {
            out << "1 _MSTAT married"; out.endLine();
            out << "1 CHAN"; out.endLine();
            out << "2 DATE 1 SEP 2024"; out.endLine();
        }
    }
    if (o.rich) {
        for (int s = 1; s <= std::max(1, n / 100); ++s) {
            out << "0 @S" << s << "@ SOUR"; out.endLine();
            out << "1 TITL Parish register " << s; out.endLine();
            out << "1 REPO @R1@"; out.endLine();
        }
        out << "0 @R1@ REPO"; out.endLine();
        out << "1 NAME State archive"; out.endLine();
    }

    // Note records after all others, as many programs write them.
    for (size_t k = 0; k < persons.size(); ++k) {
        if (noteOf[k])
            writeNote(out, rnd, noteOf[k]);
    }
    out << "0 TRLR"; out.endLine();

    // finish() hands the last piece to QFile and flush() then pushes QFile's own buffer to the
    // system, so a write that fails late is noticed before success is reported.
    const bool ok = out.finish() && file.flush();
    file.close();
    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    if (info) {
        // Filled on success alone; the person count is the real one, which can be one above the
        // number asked for.
        info->bytes = out.written();
        info->persons = int(persons.size());
        info->families = int(families.size());
        info->notes = notes;
        info->generations = generations;
    }
    return true;
}

}  // namespace norvel::bench
