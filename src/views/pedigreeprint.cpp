/*
 * Draws a one-page family chart on a fixed layout of 270 by 195 mm, which Chart converts to device
 * pixels. PrintPedigree takes ancestors and spouses from BuildPedigree, while siblings and
 * children are gathered here from the family records. Painting goes in layers: frame, title and
 * tree picture, then boxes and connectors, then texts, and the pictures last. That order must
 * hold, because the boxes are filled white and cover whatever was drawn beneath them. The box
 * positions in the templates and the text positions in PrintPedigree are separate numbers and have
 * to be changed together.
 */
#include "pedigreeprint.h"

#include "dates.h"
#include "namefitting.h"
#include "pedigree.h"
#include "picturepaths.h"
#include "printedlist.h"
#include "textrules.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace norvel {

namespace {

int rounded(double v)
{
    return int(std::nearbyint(v));
}

// Millimetres of the chart in the device's pixels, and the drawing helpers of the chart.
class Chart {
public:
    // The device and the painter are held by reference, so both must outlive the chart.
    Chart(QPagedPaintDevice &device, QPainter &painter, const QString &family)
        : device_(device), p_(painter), family_(family), dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY())
    {
    }
    // Horizontal and vertical resolution are kept apart, so lengths stay true on a device where
    // they differ. At 300 dpi, 10 mm is 118.1 pixels and becomes 118.
    int x(double mm) const { return rounded(dpiX_ * mm / 25.4); }
    int y(double mm) const { return rounded(dpiY_ * mm / 25.4); }
    QPoint pt(double mx, double my) const { return {x(mx), y(my)}; }

    QFont font(int points, bool bold = false) const
    {
        QFont f;
        if (!family_.isEmpty())
            f.setFamily(family_);
        f.setPointSize(points);
        f.setBold(bold);
        return f;
    }
    // Measured for the print device, not the screen, so that fitted widths agree with what is
    // drawn on the page.
    QFontMetrics metrics(const QFont &f) const { return QFontMetrics(f, &device_); }
    void pen(double mm, Qt::PenStyle style = Qt::SolidLine)
    {
        QPen pen(Qt::black);
        // A thin line can round to 0 on a coarse device (0.1 mm at 72 dpi is 0.28 pixels), so one
        // pixel is the least.
        pen.setWidth(std::max(1, x(mm)));
        pen.setStyle(style);
        p_.setPen(pen);
    }
    void box(double x1, double y1, double x2, double y2, double penMm)
    {
        pen(penMm);
        // The white fill hides what the box overlaps, so connectors and texts meant to show inside
        // it must be drawn afterwards. The brush stays white on return.
        p_.setBrush(Qt::white);
        p_.drawRect(QRect(pt(x1, y1), pt(x2, y2)));
    }
    void polyline(std::initializer_list<std::pair<double, double>> points, double penMm,
                  Qt::PenStyle style = Qt::SolidLine)
    {
        pen(penMm, style);
        QPolygon poly;
        for (const auto &[mx, my] : points)
            poly << pt(mx, my);
        // A polyline is neither closed nor filled, so the brush in force has no effect on it.
        p_.drawPolyline(poly);
    }
    void arrowhead(std::initializer_list<std::pair<double, double>> points)
    {
        QPen thin(Qt::black);
        thin.setWidth(1);
        p_.setPen(thin);
        p_.setBrush(Qt::black);
        QPolygon poly;
        for (const auto &[mx, my] : points)
            poly << pt(mx, my);
        p_.drawPolygon(poly);
        // Back to white, so a later shape that sets no brush of its own is not filled black.
        p_.setBrush(Qt::white);
    }
    enum class H { Left, Centre, Right };
    enum class V { Top, Centre, Bottom };
    // Draws text with its horizontal anchor at mx and its vertical anchor at my.
    void text(const QString &s, const QFont &f, double mx, H h, double my, V v)
    {
        // Nothing is wrapped or clipped here: a caller with a text of unknown length has to
        // shorten it first.
        p_.setFont(f);
        p_.setPen(Qt::black);
        const QFontMetrics fm = metrics(f);
        int left = x(mx);
        if (h == H::Centre)
            left -= fm.horizontalAdvance(s) / 2;
        else if (h == H::Right)
            left -= fm.horizontalAdvance(s);
        int top = y(my);
        if (v == V::Centre)
            top -= fm.height() / 2;
        else if (v == V::Bottom)
            top -= fm.height();
        // drawText expects the baseline, so the ascent is added to the top edge worked out above.
        p_.drawText(left, top + fm.ascent(), s);
    }
    QPainter &painter() { return p_; }

private:
    QPagedPaintDevice &device_;
    QPainter &p_;
    QString family_;
    int dpiX_, dpiY_;
};

// Draws one couple from its left edge x0: two boxes, the bracket joining them and an arrow down to
// their child. The heights interlock: the arrow of generation 4 ends at 62, where the boxes of
// generation 3 begin, theirs ends at 81, where the next boxes begin, and the last ends at 99, the
// top of the parents' boxes in lowerHalf. Moving one row means moving its neighbours.
void coupleTemplate(Chart &c, int generation, double x0)
{
    switch (generation) {
    case 4:
        c.box(x0, 25, x0 + 10, 53, 0.1);
        c.box(x0 + 14, 25, x0 + 24, 53, 0.1);
        c.polyline({{x0 + 5, 53}, {x0 + 5, 56}, {x0 + 19, 56}, {x0 + 19, 53}}, 0.3);
        c.polyline({{x0 + 12, 56}, {x0 + 12, 59}}, 0.3);
        c.arrowhead({{x0 + 10.5, 59}, {x0 + 12, 62}, {x0 + 13.5, 59}});
        break;
    case 3:
        c.box(x0, 62, x0 + 28, 72, 0.1);
        c.box(x0 + 32, 62, x0 + 60, 72, 0.1);
        c.polyline({{x0 + 17, 72}, {x0 + 17, 75}, {x0 + 46, 75}, {x0 + 46, 72}}, 0.3);
        c.polyline({{x0 + 30, 75}, {x0 + 30, 78}}, 0.3);
        c.arrowhead({{x0 + 28.5, 78}, {x0 + 30, 81}, {x0 + 31.5, 78}});
        break;
    default:
        c.box(x0, 81, x0 + 46, 87, 0.1);
        c.box(x0 + 66, 81, x0 + 112, 87, 0.1);
        c.polyline({{x0 + 23, 87}, {x0 + 23, 90}, {x0 + 89, 90}, {x0 + 89, 87}}, 0.3);
        c.polyline({{x0 + 56, 90}, {x0 + 56, 96}}, 0.3);
        c.arrowhead({{x0 + 54.5, 96}, {x0 + 56, 99}, {x0 + 57.5, 96}});
        break;
    }
}

// Draws the parents' boxes, the centred person's box under them and the boxes for lists and
// pictures around it. Dashed connectors lead between a person and the box of their siblings, solid
// ones to the children, the spouses and the person's picture. PrintPedigree repeats these corner
// positions when it fills the boxes.
void lowerHalf(Chart &c)
{
    c.polyline({{90, 109}, {90, 112}, {180, 112}, {180, 109}}, 0.4);
    c.polyline({{135, 112}, {135, 117}}, 0.4);
    c.arrowhead({{133, 117}, {135, 121}, {137, 117}});
    c.box(50, 99, 106, 109, 0.2);
    c.box(164, 99, 220, 109, 0.2);
    c.box(85, 121, 185, 132, 0.4);
    c.polyline({{35, 104}, {48, 104}}, 0.15, Qt::DashLine);
    c.arrowhead({{48, 104}, {47, 102.5}, {50, 104}, {47, 105.5}});
    c.box(10, 99, 35, 170, 0.1);
    c.polyline({{235, 104}, {222, 104}}, 0.15, Qt::DashLine);
    c.arrowhead({{222, 104}, {223, 102.5}, {220, 104}, {223, 105.5}});
    c.box(235, 99, 260, 170, 0.1);
    c.polyline({{85, 128}, {67, 128}}, 0.3);
    c.arrowhead({{67, 128}, {68, 126.5}, {65, 128}, {68, 129.5}});
    c.box(40, 121, 65, 180, 0.1);
    c.polyline({{205, 125}, {187, 125}}, 0.15, Qt::DashLine);
    c.arrowhead({{187, 125}, {188, 123.5}, {185, 125}, {188, 126.5}});
    c.box(205, 121, 230, 180, 0.1);
    c.polyline({{111, 132}, {111, 138}}, 0.3);
    c.arrowhead({{111, 138}, {109.5, 137}, {111, 140}, {112.5, 137}});
    c.polyline({{179, 132}, {179, 136}}, 0.4);
    c.arrowhead({{177, 136}, {179, 140}, {181, 136}});
    c.box(75, 140, 121, 180, 0.1);
    c.box(121, 140, 153, 180, 0.1);
    c.box(163, 140, 195, 180, 0.1);
}

// A small tree: trunk and three crowns, stretched into the rectangle (mm).
void treePicture(Chart &c, double x1, double y1, double x2, double y2)
{
    QPainter &p = c.painter();
    const double w = x2 - x1, h = y2 - y1;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRect(c.pt(x1 + w * 0.44, y1 + h * 0.5), c.pt(x1 + w * 0.56, y2)));
    p.setBrush(QColor(60, 140, 60));
    // The crowns come after the trunk because they reach down to 0.65 of the height, while the
    // trunk starts at 0.5; they cover its upper end.
    p.drawEllipse(QRect(c.pt(x1, y1 + h * 0.2), c.pt(x1 + w * 0.6, y1 + h * 0.65)));
    p.drawEllipse(QRect(c.pt(x1 + w * 0.4, y1 + h * 0.2), c.pt(x2, y1 + h * 0.65)));
    p.drawEllipse(QRect(c.pt(x1 + w * 0.15, y1), c.pt(x1 + w * 0.85, y1 + h * 0.45)));
    // Just the brush is put back. The pen is still Qt::NoPen, so the caller must set one before
    // drawing an outline.
    p.setBrush(Qt::white);
}

// A name line fitted into width: the surname whole after the first given name's initial, or
// ended in "…".
QString fitted(const QFontMetrics &fm, const QString &text, int width)
{
    // No surname is passed, so FitNameLine takes the last word of the name part for it.
    return FitNameLine(text, MeasureWith(fm), width);
}

// The children of every family whose father is father or whose mother is mother, each once.
QList<int32_t> childrenOf(const FamilyTree &tree, int32_t father, int32_t mother)
{
    QList<int32_t> out;
    // Indexed by record number, which starts at 1, hence the extra element. It keeps a child
    // listed in several matching families from appearing twice, and the order of first appearance
    // is kept.
    std::vector<char> seen(size_t(tree.personCount()) + 1, 0);
    for (const TFamData &f : tree.FamList) {
        // One matching parent is enough, so half-siblings are included. An unknown parent is 0 and
        // must match nothing; without that test it would match each family whose own parent field
        // is 0.
        if (!((father && f.Baba == father) || (mother && f.Anne == mother)))
            continue;
        for (int32_t ch : f.Cocuklari) {
            if (tree.validPerson(ch) && !seen[size_t(ch)]) {
                seen[size_t(ch)] = 1;
                out << ch;
            }
        }
    }
    return out;
}

// Names in a box from its top, as many as fit above its bottom; when some do not fit, the last
// line that fits says "…". The heading above the box carries the count of all of them but the
// highlighted person (bold among the siblings): siblings are the others.
void listInBox(Chart &c, const FamilyTree &tree, double bx, double by, double bottom, double right,
               const QString &heading, const QList<int32_t> &persons, int32_t highlighted)
{
    const QFont regular = c.font(8), bold = c.font(8, true);
    const QFontMetrics fm = c.metrics(regular);
    const int lineH = fm.height();
    // Whole lines between 1 mm under the top edge and the bottom. From 99 to 170 mm at 300 dpi
    // that is 827 pixels, so a line height of 33 gives 25 lines.
    const int room = std::max(0, (c.y(bottom) - c.y(by + 1)) / lineH);
    // Outlives the loop, because the heading takes the weight of the last line drawn.
    bool lastBold = false;
    for (int k = 0; k < persons.size() && k < room; ++k) {
        const int top = c.y(by + 1) + k * lineH;
        // The last line is given up for "…" when names are left over: 30 persons in a room of 25
        // show 24 names and the mark.
        const bool more = persons.size() > room && k == room - 1;
        const TTreeData *p = tree.person(persons.at(k));
        QString name = more ? QStringLiteral("…") : ShownName(p ? p->Ad : QString(), tree.Lang);
        lastBold = !more && persons.at(k) == highlighted;
        const QFont &f = lastBold ? bold : regular;
        // The width leaves 1 mm free on either side of the box.
        name = fitted(c.metrics(f), name, c.x(right - bx - 2));
        c.painter().setFont(f);
        c.painter().setPen(Qt::black);
        c.painter().drawText(c.x(bx + 1), top + c.metrics(f).ascent(), name);
    }
    QString h = heading;
    // A highlighted number of 0 stands for nobody and takes nothing off the count. An only child
    // leaves 0 others, and the heading then stands without a number.
    const qsizetype others = persons.size() - (highlighted && persons.contains(highlighted) ? 1 : 0);
    if (others > 0)
        h += QStringLiteral(" (") + QString::number(others) + u')';
    c.text(h, lastBold ? bold : regular, bx + 1, Chart::H::Left, by - 0.5, Chart::V::Bottom);
}

// Draws the first picture of a person, scaled and centred in a box. Having no person or no picture
// entry counts as success; false means that a picture is named but could not be read, which the
// caller counts.
bool pictureInBox(Chart &c, const FamilyTree &tree, int32_t person, double bx, double by)
{
    const TTreeData *p = tree.person(person);
    if (!p || p->Obje.isEmpty())
        return true;
    const QString folder = tree.pictureFolder();
    QImageReader reader(resolvePicturePath(p->Obje.constFirst(), folder));
    const QImage image = reader.read();
    // A picture that cannot be read leaves its box empty; the chart goes on.
    if (image.isNull())
        return false;
    const int areaW = c.x(30), areaH = c.y(38);
    // The larger ratio decides, so both sides fit and the proportions stay. An image of 600 by 380
    // in an area of 300 by 380 gives 2 and 1, so it is drawn 300 by 190 with 95 pixels free above
    // and below. A small image is enlarged the same way.
    const double factor = std::max(double(image.width()) / areaW, double(image.height()) / areaH);
    const int w = rounded(image.width() / factor), h = rounded(image.height() / factor);
    const QRect target(c.x(bx + 1) + (areaW - w) / 2, c.y(by + 1) + (areaH - h) / 2, w, h);
    c.painter().drawImage(target, image);
    return true;
}

}  // namespace

bool PedigreePaperFits(const QPagedPaintDevice &device)
{
    const double wMm = device.width() * 25.4 / device.logicalDpiX();
    const double hMm = device.height() * 25.4 / device.logicalDpiY();
    // Half a millimetre of tolerance absorbs the rounding to whole pixels: at 300 dpi a width of
    // 3184 pixels is 269.6 mm and passes, while 3183 is 269.49 mm and does not.
    return wMm >= 270 - 0.5 && hMm >= 195 - 0.5;
}

PedigreePrintResult PrintPedigree(QPagedPaintDevice &device, const FamilyTree &tree, int32_t centre,
                                  const PedigreePrintOptions &o)
{
    PedigreePrintResult r;
    // Tested before the painter opens the device, so an unknown number starts no print. It also
    // makes the dereference of the person's record below valid.
    if (!tree.validPerson(centre)) {
        r.error = langText(o.texts, LangRow::NoSuchPerson).arg(centre);
        return r;
    }
    const PedigreeData data = BuildPedigree(tree, centre);
    const TTreeData &person = *tree.person(centre);
    QPainter painter;
    if (!painter.begin(&device)) {
        r.error = langText(o.texts, LangRow::PrinterNotOpened);
        return r;
    }
    Chart c(device, painter, o.fontFamily);
    painter.setBrush(Qt::NoBrush);
    c.pen(0.3);
    painter.drawRect(QRect(c.pt(0, 0), c.pt(270, 195)));
    c.text(o.title, c.font(18, true), 8, Chart::H::Left, 23, Chart::V::Bottom);
    treePicture(c, 116, 70, 149, 120);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    // Hides the trunk below 111 mm, so the tree seems to stand on the short line drawn next.
    painter.drawRect(QRect(c.pt(120, 111), c.pt(180, 130)));
    c.polyline({{125, 111}, {145, 111}}, 0.1);

    // The starts are chosen so that each arrow meets its child's box: the couple at 5 points to
    // 17, the middle of the generation 3 box that runs from 3 to 31.
    for (double x0 : {5, 37, 71, 103, 143, 175, 209, 241})
        coupleTemplate(c, 4, x0);
    for (double x0 : {3, 69, 141, 207})
        coupleTemplate(c, 3, x0);
    for (double x0 : {10, 148})
        coupleTemplate(c, 2, x0);
    lowerHalf(c);

    const QFont regular = c.font(8);
    c.text(o.spouseCaption, regular, 80, Chart::H::Left, 139, Chart::V::Bottom);
    c.text(QStringLiteral("+"), c.font(32), 158, Chart::H::Centre, 155, Chart::V::Top);
    c.text(o.imageCaption, regular, 137, Chart::H::Centre, 155, Chart::V::Top);
    c.text(o.imageCaption, regular, 179, Chart::H::Centre, 155, Chart::V::Top);

    // Takes a slot number from 2 to 31, not an index; there is no range check.
    auto slot = [&](int number) -> const PedigreeSlot & { return data.places[size_t(number - 2)]; };
    // Generation 4, turned to read from bottom to top: the surname at the slot's centre, the
    // first name one line before it.
    static const double g4[] = {10, 24, 42, 56, 76, 90, 108, 122, 148, 162, 180, 194, 214, 228, 246, 260};
    const QFontMetrics fm8 = c.metrics(regular);
    for (int i = 0; i < 16; ++i) {
        const PedigreeSlot &s = slot(16 + i);
        const TTreeData *p = tree.person(s.person);
        if (!p)
            continue;
        // The shift and the turn apply to this one name. Without the matching restore, all that
        // follows would be drawn in turned coordinates.
        painter.save();
        painter.translate(c.x(g4[i]), c.y(39));
        painter.rotate(-90);
        painter.setFont(regular);
        painter.setPen(Qt::black);
        const QString first = ShownName(p->Ad, tree.Lang);
        // Taken with y because the text runs up the page, so its length is measured by the
        // vertical resolution; the box itself is 28 mm high.
        const int boxLength = c.y(27);
        const QString surname = ElidedEnd(p->Soyad, MeasureWith(fm8), boxLength);
        const QString given = ElidedEnd(first, MeasureWith(fm8), boxLength);
        // After the turn x runs up the page and y to the right: the first name's line lies
        // one text height to the left of the surname's.
        painter.drawText(-fm8.horizontalAdvance(surname) / 2, fm8.ascent() - fm8.height() / 2, surname);
        painter.drawText(-fm8.horizontalAdvance(given) / 2, fm8.ascent() - fm8.height() / 2 - fm8.height(), given);
        painter.restore();
    }
    static const double g3[] = {17, 49, 83, 115, 155, 187, 221, 253};
    for (int i = 0; i < 8; ++i) {
        const TTreeData *p = tree.person(slot(8 + i).person);
        if (!p)
            continue;
        // Both lines of a name meet at 67 mm, the middle of the box: the first name ends there and
        // the surname starts there. Each is shortened on its own.
        const int width = c.x(27);
        c.text(ElidedEnd(ShownName(p->Ad, tree.Lang), MeasureWith(fm8), width), regular, g3[i], Chart::H::Centre, 67,
               Chart::V::Bottom);
        c.text(ElidedEnd(p->Soyad, MeasureWith(fm8), width), regular, g3[i], Chart::H::Centre, 67, Chart::V::Top);
    }
    static const double g2[] = {33, 99, 171, 237};
    for (int i = 0; i < 4; ++i) {
        const PedigreeSlot &s = slot(4 + i);
        if (s.person > 0)
            c.text(fitted(fm8, s.caption, c.x(45)), regular, g2[i], Chart::H::Centre, 84,
                   Chart::V::Centre);
    }
    const QFont bold10 = c.font(10, true);
    const QFontMetrics fm10 = c.metrics(bold10);
    if (slot(2).person > 0)
        c.text(fitted(fm10, slot(2).caption, c.x(55)), bold10, 78, Chart::H::Centre, 104,
               Chart::V::Centre);
    if (slot(3).person > 0)
        c.text(fitted(fm10, slot(3).caption, c.x(55)), bold10, 192, Chart::H::Centre, 104,
               Chart::V::Centre);
    const QFont bold16 = c.font(16, true);
    // The blank is added even when one of the two parts is empty; trimmed() below removes it again
    // so that the name stays centred.
    const QString name = ShownName(person.Ad, tree.Lang) + u' ' + person.Soyad;
    c.text(fitted(c.metrics(bold16), name.trimmed(), c.x(98)), bold16, 135, Chart::H::Centre,
           126.5, Chart::V::Centre);

    const QString siblingsLower = NameLowerCase(o.siblingsCaption, tree.Lang);
    // The father's siblings are the children of slots 4 and 5, with the father in slot 2
    // highlighted. If both grandparents are unknown, childrenOf gets two zeros and the list is
    // empty.
    listInBox(c, tree, 10, 99, 170, 35, siblingsLower, childrenOf(tree, slot(4).person, slot(5).person), slot(2).person);
    listInBox(c, tree, 235, 99, 170, 260, siblingsLower, childrenOf(tree, slot(6).person, slot(7).person),
              slot(3).person);
    listInBox(c, tree, 205, 121, 180, 230, o.siblingsCaption, childrenOf(tree, slot(2).person, slot(3).person), centre);
    // The person is passed as father and as mother, so the children are found whatever the
    // recorded sex. The 0 highlights nobody, and the heading counts all of them.
    listInBox(c, tree, 40, 121, 180, 65, o.childrenCaption, childrenOf(tree, centre, centre), 0);

    // The place ends at 130 mm and the dates start at 140 mm, both just above the person's box,
    // whose top is at 121 mm.
    if (!person.DogYer.trimmed().isEmpty())
        c.text(ShownPlace(person.DogYer.trimmed(), tree.Lang), regular, 130, Chart::H::Right, 120,
               Chart::V::Bottom);
    if (SpDateDolu(person.DogTarih) || SpDateDolu(person.OlTarih)) {
        QString dates;
        if (SpDateDolu(person.DogTarih))
            dates += SpDateToText(person.DogTarih, true);
        // The dash is written even if one date is missing, so it shows whether the single date is
        // the birth (before it) or the death (after it).
        dates += QStringLiteral(" - ");
        if (SpDateDolu(person.OlTarih))
            dates += SpDateToText(person.OlTarih, true);
        c.text(dates, regular, 140, Chart::H::Left, 120, Chart::V::Bottom);
    }

    // The spouses, the last one bold, as many lines as the box holds.
    const int lineH = fm8.height();
    const int room = std::max(0, (c.y(180) - c.y(141)) / lineH);
    for (int k = 0; k < data.spouses.size() && k < room; ++k) {
        const bool more = data.spouses.size() > room && k == room - 1;
        // Bold marks the spouse whose picture is drawn below. If the list is too long for the box,
        // that spouse is not reached and no line is bold.
        const bool last = k == data.spouses.size() - 1;
        const QFont f = c.font(8, last);
        const QString text = more ? QStringLiteral("…")
                                  : fitted(c.metrics(f), data.spouses.at(k).text, c.x(44));
        painter.setFont(f);
        painter.setPen(Qt::black);
        painter.drawText(c.x(76), c.y(141) + k * lineH + c.metrics(f).ascent(), text);
    }

    if (!pictureInBox(c, tree, centre, 163, 140))
        ++r.missingPictures;
    // The emptiness test must come first, since constLast() needs a list with at least one entry.
    if (!data.spouses.isEmpty() && !pictureInBox(c, tree, data.spouses.constLast().person, 121, 140))
        ++r.missingPictures;
    // Until here ok is false, so each early return reports failure. Missing pictures do not change
    // it: the chart can succeed with empty picture boxes.
    r.ok = painter.end();
    if (!r.ok)
        r.error = langText(o.texts, LangRow::PrintNotFinished);
    return r;
}

}  // namespace norvel
