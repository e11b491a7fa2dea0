/*
 * Builds family trees with known answers for measuring a search for duplicate persons.
 * GenerateFamilies grows families from founding couples and notes pairs of different people who
 * look alike, such as twins or namesakes, in falseFriends. InjectDuplicates then runs on that
 * tree, appends altered copies of its persons and records original, copy and kind of change in
 * truth. Random choices come from a generator seeded by the caller. Person and family numbers are
 * list positions plus one, so records are only appended, and links are written on both the
 * person's and the family's side.
 */
#include "duplicatetrees.h"

#include "keptlines.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>

namespace norvel::bench {

namespace {

// An xorshift generator: each number is the whole state after three shift-and-xor steps. A state
// of zero would stay zero for good, and the + 1 keeps seed 0 away from it. The multiplication
// spreads neighbouring seeds far apart.
class Random {
public:
    explicit Random(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    // n must be above 0, since it is the divisor; pick() therefore needs a list that is not empty.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Works in millionths: for p = 0.5 the draws 0 to 499999 of 0 to 999999 count as a hit.
    bool chance(double p) { return double(next() % 1000000) < p * 1000000.0; }
    template <class A>
    const char *pick(const A &a) { return a[size_t(below(int(a.size())))]; }

private:
    uint64_t s_;
};

// Word lists for one naming tradition, in UTF-8. A surname is a stem joined to an ending, and a
// place is written "town, region" because the comma is where the short form is cut.
struct Culture {
    std::vector<const char *> male, female, stems, endings, places;
};

// The position here is the culture number kept in Born, and the draws use below(4), so a fifth
// entry would go unused until those calls change.
const std::array<Culture, 4> kCultures = {{
    {{"Ahmet", "Mehmet", "İsmail", "Çağrı", "Ömer", "Mustafa", "Hüseyin", "İbrahim", "Şükrü", "Doğan", "Oğuz",
      "Hasan", "Ali", "Yusuf", "Osman", "Murat", "Kemal", "Selim", "Halil", "Süleyman", "Rıza", "Cemal", "Nihat",
      "Orhan", "Erkan", "Levent", "Tuncay", "Bülent", "Gökhan", "İlker"},
     {"Ayşe", "Fatma", "Gülşen", "Şebnem", "Çiğdem", "Hülya", "Öykü", "Zeynep", "İpek", "Emine", "Hatice",
      "Zehra", "Elif", "Meryem", "Sevgi", "Nurten", "Gönül", "Şükran", "Leyla", "Dilek", "Esra", "Özlem", "Tülay",
      "Nazlı", "Filiz", "Serap", "Yasemin", "Gülay", "Songül", "Aysel"},
     {"Kara", "Ak", "Demir", "Yıl", "Öz", "Çelik", "Kılıç", "Er", "Gün", "Ay", "Tekin", "Bal", "Kaya", "Taş",
      "Şen", "Güler", "Koç", "Bay", "Boz", "Arı"},
     {"", "oğlu", "can", "er", "soy", "dağ", "han", "tepe", "türk", "göz"},
     {"İstanbul, Türkiye", "Eskişehir, Türkiye", "Çanakkale, Türkiye", "Muğla, Türkiye", "Iğdır, Türkiye",
      "Şanlıurfa, Türkiye", "Kırşehir, Türkiye", "Ağrı, Türkiye", "Gümüşhane, Türkiye", "Düzce, Türkiye",
      "Trabzon, Türkiye", "Erzurum, Türkiye", "Konya, Türkiye", "Sivas, Türkiye", "Bursa, Türkiye"}},
    {{"Jürgen", "Günther", "Björn", "Jörg", "Hans", "Uwe", "Klaus", "Dieter", "Rüdiger", "Sönke", "Matthäus",
      "Lukas", "Friedrich", "Heinrich", "Wilhelm", "Karl", "Ernst", "Otto", "Walter", "Gerhard", "Helmut", "Werner",
      "Jörn", "Götz", "Bernd", "Horst", "Manfred", "Wolfgang", "Stefan", "Andreas"},
     {"Anneliese", "Käthe", "Gisela", "Ursula", "Hannelore", "Jutta", "Bärbel", "Dörte", "Lieselotte", "Grete",
      "Margarete", "Elke", "Helga", "Ingrid", "Renate", "Brigitte", "Monika", "Gudrun", "Sabine", "Heike",
      "Martina", "Erika", "Gertrud", "Hildegard", "Irmgard", "Elfriede", "Christa", "Marlies", "Waltraud", "Frieda"},
     {"Müll", "Schmid", "Wagn", "Beck", "Hoff", "Schul", "Kön", "Fisch", "Web", "Mey", "Koch", "Bau", "Rich",
      "Klei", "Wolf", "Schröd", "Neu", "Schwarz", "Zimm", "Krü"},
     {"er", "mann", "t", "e", "ner", "ig", "stein", "berg", "hardt", "feld"},
     {"München, Bayern", "Köln, Nordrhein-Westfalen", "Düsseldorf, Nordrhein-Westfalen", "Nürnberg, Bayern",
      "Görlitz, Sachsen", "Lübeck, Schleswig-Holstein", "Osnabrück, Niedersachsen", "Fürth, Bayern",
      "Würzburg, Bayern", "Saarbrücken, Saarland", "Dresden, Sachsen", "Kassel, Hessen", "Ulm, Württemberg",
      "Trier, Rheinland", "Gießen, Hessen"}},
    {{"Иван", "Пётр", "Дмитрий", "Алексей", "Сергей", "Николай", "Юрий", "Григорий", "Фёдор", "Тарас", "Богдан",
      "Ярослав", "Михаил", "Андрей", "Владимир", "Василий", "Павел", "Олег", "Игорь", "Степан", "Семён", "Аркадий",
      "Борис", "Виктор", "Геннадий", "Леонид", "Максим", "Роман", "Остап", "Тимофей"},
     {"Анна", "Жанна", "Мария", "Ольга", "Татьяна", "Екатерина", "Юлия", "Наталья", "Ксения", "Оксана",
      "Людмила", "Галина", "Ирина", "Елена", "Светлана", "Вера", "Надежда", "Любовь", "Дарья", "Софья", "Полина",
      "Зоя", "Нина", "Раиса", "Лидия", "Валентина", "Тамара", "Алёна", "Ганна", "Олена"},
     {"Иван", "Петр", "Смирн", "Кузнец", "Поп", "Сокол", "Лебед", "Козл", "Новик", "Мороз", "Волк", "Зайц",
      "Павл", "Семен", "Голуб", "Виноград", "Богдан", "Ворон", "Федор", "Мельник"},
     {"ов", "ев", "ин", "енко", "ский", "ук", "ич", "як", "ко", "чук"},
     {"Москва, Россия", "Санкт-Петербург, Россия", "Київ, Україна", "Львів, Україна", "Новосибирск, Россия",
      "Харків, Україна", "Екатеринбург, Россия", "Одеса, Україна", "Ярославль, Россия", "Чернігів, Україна",
      "Тверь, Россия", "Полтава, Україна", "Казань, Россия", "Вінниця, Україна", "Самара, Россия"}},
    {{"John", "William", "James", "George", "Thomas", "Henry", "Charles", "Edward", "Robert", "Richard", "Joseph",
      "Samuel", "David", "Arthur", "Walter", "Albert", "Frederick", "Alfred", "Harold", "Francis", "Peter",
      "Daniel", "Benjamin", "Matthew", "Hugh", "Ralph", "Stephen", "Philip", "Edmund", "Lewis"},
     {"Mary", "Elizabeth", "Sarah", "Margaret", "Ann", "Jane", "Alice", "Emma", "Catherine", "Eleanor", "Florence",
      "Edith", "Harriet", "Martha", "Susan", "Ellen", "Rose", "Agnes", "Dorothy", "Frances", "Lucy", "Charlotte",
      "Grace", "Hannah", "Isabel", "Louisa", "Matilda", "Rebecca", "Caroline", "Violet"},
     {"Smith", "John", "Will", "Brown", "Tay", "Wil", "Dav", "Ev", "Thom", "Rob", "Walk", "Wright", "Hall",
      "Wood", "Harr", "Clark", "Lew", "Green", "Hill", "Ward"},
     {"", "son", "s", "er", "ley", "ford", "ton", "wood", "ham", "ing"},
     {"Leeds, Yorkshire", "York, Yorkshire", "Bristol, Gloucestershire", "Norwich, Norfolk", "Exeter, Devon",
      "Chester, Cheshire", "Bath, Somerset", "Derby, Derbyshire", "Lincoln, Lincolnshire", "Oxford, Oxfordshire",
      "Dover, Kent", "Kendal, Westmorland", "Ripon, Yorkshire", "Truro, Cornwall", "Ely, Cambridgeshire"}},
}};

// Facts about a person that the tree has no field for. The entries run parallel to IndiList:
// person n is at n - 1.
struct Born {
    int culture = 0;
    int32_t grandfather = 0;  // father's father
};

// Of ten forms, 0 to 5 give a full date, 6 and 7 month and year, 8 and 9 the year alone. Days stop
// at 28 so that they exist in every month.
TSpDate dateOf(Random &r, int year)
{
    TSpDate d;
    d.Year = uint16_t(year);
    const int form = r.below(10);
    if (form < 6) {
        d.Month = uint8_t(1 + r.below(12));
        d.Day = uint8_t(1 + r.below(28));
    } else if (form < 8) {
        d.Month = uint8_t(1 + r.below(12));
    }
    return d;
}

// Two in ten persons get no place; the rest are split evenly between "Leeds, Yorkshire" and plain
// "Leeds".
QString placeOf(Random &r, const Culture &c)
{
    if (!r.chance(0.8))
        return {};
    const QString full = QString::fromUtf8(r.pick(c.places));
    return r.chance(0.5) ? full : full.section(u',', 0, 0);
}

QString givenOf(Random &r, const Culture &c, bool male)
{
    QString g = QString::fromUtf8(male ? r.pick(c.male) : r.pick(c.female));
    // One name in five tries for a second given name after a space. Drawing the same name twice
    // leaves the single one, so "Hans Hans" does not occur.
    if (r.chance(0.2)) {
        const QString second = QString::fromUtf8(male ? r.pick(c.male) : r.pick(c.female));
        if (second != g)
            g += u' ' + second;
    }
    return g;
}

QString surnameOf(Random &r, const Culture &c)
{
    return QString::fromUtf8(r.pick(c.stems)) + QString::fromUtf8(r.pick(c.endings));
}

}  // namespace

// The value of v is the index into the table, so the texts must keep the order and number of the
// Variation values; there is no range check.
const char *VariationName(Variation v)
{
    static const char *names[] = {"spelling", "folded letters", "initials", "middle name", "swapped names",
                                  "birth year +-1-2", "year only / about", "place missing/short",
                                  "married surname", "unknown sex", "copied relative"};
    return names[size_t(v)];
}

// Works through a queue of couples, oldest entry first, and adds children and their spouses until
// the wanted number is reached. Children and spouses are checked against the limit one by one, but
// founders come in pairs, so the tree can end one person over: asking for 1 gives 2.
DuplicateTree GenerateFamilies(int persons, uint64_t seed)
{
    DuplicateTree out;
    FamilyTree &t = out.tree;
    Random r(seed);
    // The spare quarter is room for the copies InjectDuplicates appends to the same list later.
    t.IndiList.reserve(size_t(persons) + size_t(persons) / 4);
    std::vector<Born> born;
    born.reserve(t.IndiList.capacity());
    // Every person of this function enters through here, which keeps the numbering without gaps
    // and born in step with IndiList.
    auto add = [&](TTreeData p, Born b) {
        p.ID = t.personCount() + 1;
        t.addPerson(std::move(p));
        born.push_back(b);
        return t.personCount();
    };
    auto newPerson = [&](int culture, bool male, int year) {
        const Culture &c = kCultures[size_t(culture)];
        TTreeData p;
        p.Ad = givenOf(r, c, male);
        p.Soyad = surnameOf(r, c);
        p.Cinsiyet = male ? u'E' : u'K';
        p.DogTarih = dateOf(r, year);
        p.DogYer = placeOf(r, c);
        // Only people born before 1940 may get a death date, 30 to 89 years after birth: someone
        // born in 1900 dies between 1930 and 1989.
        if (year < 1940 && r.chance(0.7))
            p.OlTarih = dateOf(r, year + 30 + r.below(60));
        return add(std::move(p), {culture, 0});
    };
    // The order of the arguments matters: the marriage year is the husband's birth year plus 20 to
    // 29, and the children later take surname and culture from Baba.
    auto marry = [&](int32_t husband, int32_t wife) {
        TFamData f;
        f.ID = t.familyCount() + 1;
        f.Baba = husband;
        f.Anne = wife;
        f.MarTarih.Year = uint16_t(t.IndiList[size_t(husband - 1)].DogTarih.Year + 20 + r.below(10));
        t.addFamily(f);
        t.IndiList[size_t(husband - 1)].Fams.append(f.ID);
        t.IndiList[size_t(wife - 1)].Fams.append(f.ID);
        return f.ID;
    };
    // Sons bearing their grandfather's name, gathered by grandfather and paired at the end, when
    // all cousins are there. The ordered map gives the pairs a fixed order.
    std::map<int32_t, std::vector<int32_t>> namedAfterGrandfather;
    std::vector<int32_t> queue;  // families whose children are still to be born
    size_t head = 0;
    while (t.personCount() < persons) {
        // No couple is waiting, so a fresh line begins in 1500 to 1919. This also keeps the outer
        // loop going when every family has died out.
        if (head == queue.size()) {
            // A new founding couple.
            const int culture = r.below(4);
            const int year = 1500 + r.below(420);
            const int32_t h = newPerson(culture, true, year);
            const int32_t w = newPerson(r.chance(0.85) ? culture : r.below(4), false, year + r.below(7) - 3);
            queue.push_back(marry(h, w));
            continue;
        }
        const int32_t fam = queue[head++];
        // Family and father are copies, not references, because the marriages and births below
        // append to both lists and may move their elements.
        const TFamData f = t.FamList[size_t(fam - 1)];
        const TTreeData father = t.IndiList[size_t(f.Baba - 1)];
        const int culture = born[size_t(f.Baba - 1)].culture;
        const Culture &c = kCultures[size_t(culture)];
        // Ten equally likely entries with the sum 26, so a couple has 2.6 children on average.
        static constexpr std::array<int, 10> kChildren = {0, 1, 2, 2, 2, 3, 3, 4, 4, 5};
        // Nobody born after the present has children yet.
        const int children = father.DogTarih.Year < 1990 ? kChildren[size_t(r.below(10))] : 0;
        int32_t previous = 0;
        for (int k = 0; k < children && t.personCount() < persons; ++k) {
            const bool male = r.chance(0.5);
            TTreeData p;
            // The father's father, or 0 for a father without known parents, such as a founder or
            // someone who married in. Sons can be named after him only when he is known.
            const int32_t grandfather = FatherOf(t, father);
            if (male && grandfather && r.chance(0.15))
                p.Ad = t.IndiList[size_t(grandfather - 1)].Ad.section(u' ', 0, 0);
            else if (male && r.chance(0.05))
                p.Ad = father.Ad;
            else
                p.Ad = givenOf(r, c, male);
            p.Soyad = father.Soyad;
            p.Cinsiyet = male ? u'E' : u'K';
            // Needs an elder sibling in this family. The twin takes that sibling's birth date and
            // place unchanged, which together with the shared surname makes a hard pair to tell
            // apart.
            const bool twin = previous && r.chance(0.03);
            // Each later child starts three years on, with up to five years of scatter: for a
            // father born in 1900 the third child (k = 2) is born in 1928 to 1933. The ranges
            // overlap, so list order need not be birth order.
            p.DogTarih = twin ? t.IndiList[size_t(previous - 1)].DogTarih
                              : dateOf(r, father.DogTarih.Year + 22 + 3 * k + r.below(6));
            p.DogYer = twin ? t.IndiList[size_t(previous - 1)].DogYer : placeOf(r, c);
            if (p.DogTarih.Year < 1940 && r.chance(0.7))
                p.OlTarih = dateOf(r, p.DogTarih.Year + 30 + r.below(60));
            p.Famc = fam;
            // Kept because p is moved away by add(), while the name is still needed for the
            // comparisons below.
            const QString given = p.Ad;
            const int32_t n = add(std::move(p), {culture, grandfather});
            t.FamList[size_t(fam - 1)].Cocuklari.append(n);
            if (twin)
                out.falseFriends.emplace_back(previous, n);
            // Compares the finished name, so a son who got his father's name by an ordinary draw
            // is noted as well.
            if (male && given == father.Ad)
                out.falseFriends.emplace_back(f.Baba, n);
            if (male && grandfather && given == t.IndiList[size_t(grandfather - 1)].Ad.section(u' ', 0, 0))
                namedAfterGrandfather[grandfather].push_back(n);
            previous = n;
            // Most children marry someone from outside the tree.
            if (t.personCount() < persons && r.chance(0.7)) {
                const int year = t.IndiList[size_t(n - 1)].DogTarih.Year + r.below(7) - 3;
                // The spouse has the other sex and is born within three years of the child. The
                // new couple goes to the end of the queue, so its children come after those of the
                // couples already waiting.
                const int32_t spouse = newPerson(r.chance(0.85) ? culture : r.below(4), !male, year);
                queue.push_back(male ? marry(n, spouse) : marry(spouse, n));
            }
        }
    }
    // Cousins named after one grandfather.
    for (const auto &[grandfather, grandsons] : namedAfterGrandfather) {
        Q_UNUSED(grandfather);
        // Pairs every two namesakes from different families; brothers are passed over. With A and
        // B in one family and C in another, the pairs are A-C and B-C.
        for (size_t i = 0; i < grandsons.size(); ++i)
            for (size_t j = i + 1; j < grandsons.size(); ++j)
                if (t.IndiList[size_t(grandsons[i] - 1)].Famc != t.IndiList[size_t(grandsons[j] - 1)].Famc)
                    out.falseFriends.emplace_back(grandsons[i], grandsons[j]);
    }
    return out;
}

namespace {

// A letter changed, doubled or dropped.
QString misspelt(Random &r, const QString &s)
{
    if (s.isEmpty())
        return s;
    // Too short to lose or change a letter, so the last one is doubled: "Ay" becomes "Ayy".
    if (s.size() < 3)
        return s + s.back();
    QString out = s;
    // Starts at 1, so the first letter is never the one changed.
    const int at = 1 + r.below(int(s.size()) - 1);
    switch (r.below(3)) {
    case 0:
        out.insert(at, s.at(at));
        break;
    case 1:
        // Dropping needs at least five letters; a shorter name goes on to the letter change
        // instead.
        if (s.size() >= 5) {
            out.remove(at, 1);
            break;
        }
        [[fallthrough]];
    default: {
        static const QString vowels = QStringLiteral("aeiouy");
        const QChar c = s.at(at).toLower();
        // A vowel becomes the next one in the list, "Hans" to "Hens". Other letters are only put
        // in lower case, which often changes nothing; the letter is then doubled, "Hans" to
        // "Hanns", so that a misspelling always differs from its source.
        out[at] = vowels.contains(c) ? vowels.at((vowels.indexOf(c) + 1) % vowels.size()) : c;
        if (out == s)
            out.insert(at, s.at(at));
    }
    }
    return out;
}

// Rewrites special letters as a plain keyboard would: "Jürgen" becomes "Juergen". A text without
// any of them is put in capitals instead, so that it changes too. Given name and surname are
// passed separately, and "Jürgen Wagner" ends as "Juergen" and "WAGNER".
QString folded(const QString &s)
{
    static const QHash<QChar, QString> map = {
        {u'ı', QStringLiteral("i")}, {u'İ', QStringLiteral("I")}, {u'ş', QStringLiteral("s")},
        {u'Ş', QStringLiteral("S")}, {u'ç', QStringLiteral("c")}, {u'Ç', QStringLiteral("C")},
        {u'ğ', QStringLiteral("g")}, {u'ö', QStringLiteral("oe")}, {u'Ö', QStringLiteral("Oe")},
        {u'ü', QStringLiteral("ue")}, {u'Ü', QStringLiteral("Ue")}, {u'ä', QStringLiteral("ae")},
        {u'ß', QStringLiteral("ss")}, {u'ё', QStringLiteral("е")}, {u'й', QStringLiteral("и")}};
    QString out;
    bool changed = false;
    for (const QChar c : s) {
        const auto it = map.constFind(c);
        if (it != map.constEnd()) {
            out += *it;
            changed = true;
        } else {
            out += c;
        }
    }
    return changed ? out : s.toUpper();
}

}  // namespace

// The number of chosen persons is the fraction of the tree, rounded down; copies of relatives come
// on top. An original is copied at most once, and copies are never copied again.
void InjectDuplicates(DuplicateTree &d, double fraction, uint64_t seed)
{
    FamilyTree &t = d.tree;
    // Altering the seed gives other draws than GenerateFamilies makes when both are called with
    // the same number.
    Random r(seed ^ 0xD0B1E5ull);
    // Taken before anything is appended: numbers up to this one are originals, higher ones are
    // copies.
    const int32_t original = t.personCount();
    const int copies = int(original * fraction);
    std::vector<char> used(size_t(original) + 1, 0);
    // The copy starts without family links and without kept lines, since those belong to the
    // original; later steps link it only to other copies.
    auto copyOf = [&](int32_t n) {
        TTreeData p = t.IndiList[size_t(n - 1)];
        p.ID = t.personCount() + 1;
        p.Famc = 0;
        p.Fams.clear();
        p.KeptId = 0;
        t.addPerson(p);
        return p.ID;
    };
    auto person = [&](int32_t n) -> TTreeData & { return t.IndiList[size_t(n - 1)]; };
    int kind = 0;
    for (int k = 0; k < copies; ++k) {
        int32_t n = 0;
        // Random picks may hit persons already used. After 50 misses in a row the whole run ends,
        // so a high fraction can yield fewer copies than computed.
        for (int tries = 0; tries < 50 && !n; ++tries) {
            const int32_t c = 1 + r.below(original);
            if (!used[size_t(c)])
                n = c;
        }
        if (!n)
            break;
        // Takes the kinds in turn for an even spread. RelativeCopy is the divisor and so is never
        // drawn here; it is kept for relatives.
        Variation v = Variation(kind++ % int(Variation::RelativeCopy));
        const TTreeData &o = person(n);
        // These four tests swap a kind that has nothing to work on, such as a dropped middle name
        // for "Hans", for one that does. The truth list receives the kind after the swap.
        if (v == Variation::Married && (!o.isFemale() || o.Fams.isEmpty()))
            v = Variation::Spelling;
        if (v == Variation::MiddleDropped && !o.Ad.contains(u' '))
            v = Variation::Initials;
        if ((v == Variation::YearShift || v == Variation::YearOnly) && o.DogTarih.Year == 0)
            v = Variation::Spelling;
        if (v == Variation::Place && o.DogYer.isEmpty())
            v = Variation::UnknownSex;
        used[size_t(n)] = 1;
        const int32_t c = copyOf(n);
        TTreeData &p = person(c);
        switch (v) {
        case Variation::Spelling:
            if (!p.Soyad.isEmpty() && (p.Ad.isEmpty() || r.chance(0.5)))
                p.Soyad = misspelt(r, p.Soyad);
            else
                p.Ad = misspelt(r, p.Ad);
            break;
        case Variation::Folded:
            p.Ad = folded(p.Ad);
            p.Soyad = folded(p.Soyad);
            break;
        case Variation::Initials:
            // Only the first given name is shortened: "Hans Otto" becomes "H. Otto", and "Hans"
            // becomes "H.".
            p.Ad = p.Ad.left(1) + QStringLiteral(".") + (p.Ad.contains(u' ') ? u' ' + p.Ad.section(u' ', 1) : QString());
            break;
        case Variation::MiddleDropped:
            p.Ad = p.Ad.section(u' ', 0, 0);
            break;
        case Variation::Swapped:
            std::swap(p.Ad, p.Soyad);
            break;
        case Variation::YearShift:
            // One or two years either way, never zero: 1900 becomes 1898, 1899, 1901 or 1902.
            p.DogTarih.Year = uint16_t(p.DogTarih.Year + (r.chance(0.5) ? 1 : -1) * (1 + r.below(2)));
            break;
        case Variation::YearOnly:
            p.DogTarih.Month = p.DogTarih.Day = 0;
            if (r.chance(0.5) && p.DogTarih.Year) {
                // "About" a year near the true one, as the file would say it.
                p.DogTarih.Year = uint16_t(p.DogTarih.Year + r.below(5) - 2);
                // copyOf() cleared KeptId; it is set to the copy's own number, the same one under
                // which the line is stored, so that the two belong together.
                p.KeptId = c;
                KeptBuilder b;
                b.begin(KeptAnchor::BirthDateText);
                b.line("2 DATE ABT " + QByteArray::number(p.DogTarih.Year));
                t.Kept.setPerson(c, 0, b.finish());
            }
            break;
        case Variation::Place:
            p.DogYer = r.chance(0.5) ? QString() : p.DogYer.section(u',', 0, 0);
            break;
        case Variation::Married: {
            const TFamData &f = t.FamList[size_t(o.Fams[0] - 1)];
            if (f.Baba)
                p.Soyad = person(f.Baba).Soyad;
            break;
        }
        case Variation::UnknownSex:
            p.Cinsiyet = u'-';
            break;
        default:
            break;
        }
        // A little more noise on some copies: a place left out or a date less precise.
        if (r.chance(0.2))
            p.DogYer.clear();
        // A date of the year-only kind has no day left to remove.
        if (r.chance(0.2) && v != Variation::YearOnly)
            p.DogTarih.Day = 0;
        // Written after the extra noise, so a copy may differ from its original in more than the
        // recorded kind.
        d.truth.push_back({n, c, v});

        // Half of the copies come with copies of their parents and of a spouse.
        if (!r.chance(0.5))
            continue;
        // Copied by value, because the relatives added below may make IndiList move.
        const TTreeData orig = person(n);
        // Three independent draws blur the copy. With 0.7 * 0.7 * 0.8 = 0.392, about two in five
        // relatives are passed over by all of them and stay plain copies. Marking the original as
        // used stops a later round from copying it again.
        auto relativeCopy = [&](int32_t rel) {
            const int32_t rc = copyOf(rel);
            TTreeData &q = person(rc);
            if (r.chance(0.3))
                q.DogTarih.Month = q.DogTarih.Day = 0;
            if (r.chance(0.3))
                q.DogYer.clear();
            if (r.chance(0.2) && q.Ad.size() >= 3)
                q.Ad = misspelt(r, q.Ad);
            used[size_t(rel)] = 1;
            d.truth.push_back({rel, rc, Variation::RelativeCopy});
            return rc;
        };
        // Parents are copied only as a pair: one unknown or already used parent leaves the copy
        // without a parent family.
        if (const TFamData *f = t.family(orig.Famc); f && f->Baba && f->Anne && f->Baba <= original &&
                                                     f->Anne <= original && !used[size_t(f->Baba)] &&
                                                     !used[size_t(f->Anne)]) {
            const int32_t fb = f->Baba, fa = f->Anne;
            TFamData nf;
            nf.ID = t.familyCount() + 1;
            nf.Baba = relativeCopy(fb);
            nf.Anne = relativeCopy(fa);
            nf.Cocuklari.append(c);
            t.addFamily(nf);
            person(nf.Baba).Fams.append(nf.ID);
            person(nf.Anne).Fams.append(nf.ID);
            // Completes the links: the new family names all three copies, and each of them names
            // the family.
            person(c).Famc = nf.ID;
        }
        if (!orig.Fams.isEmpty()) {
            const TFamData &f = t.FamList[size_t(orig.Fams[0] - 1)];
            // Only the first marriage counts. The spouse is whoever stands on the other side of n,
            // and the copies below take the same sides as their originals.
            const int32_t spouse = f.Baba == n ? f.Anne : f.Baba;
            if (spouse && spouse <= original && !used[size_t(spouse)]) {
                TFamData nf;
                nf.ID = t.familyCount() + 1;
                const int32_t sc = relativeCopy(spouse);
                (f.Baba == n ? nf.Anne : nf.Baba) = sc;
                (f.Baba == n ? nf.Baba : nf.Anne) = c;
                t.addFamily(nf);
                person(sc).Fams.append(nf.ID);
                person(c).Fams.append(nf.ID);
            }
        }
    }
}

}  // namespace norvel::bench
