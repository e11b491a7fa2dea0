#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace norvel {

// A partial date: each of the three fields may be 0 when it is not known.
#pragma pack(push, 1)
struct TSpDate {
    uint16_t Year = 0;
    uint8_t Day = 0;
    uint8_t Month = 0;

    friend bool operator==(const TSpDate &, const TSpDate &) = default;
};
#pragma pack(pop)
static_assert(sizeof(TSpDate) == 4);

using NumberList = QList<int32_t>;

// One person. ID is always the person's position in the person list plus 1.
struct TTreeData {
    int32_t ID = 0;
    int32_t KeptId = 0;  // the number it had when read, where the file's kept lines find it; 0 if none
    // Names and places: in capitals as typed in this program, as written when read from a file
    // (compared with SameCaseless / UpCaseTr, shown through ShownName / ShownPlace).
    QString Ad;      // given names
    QString Soyad;   // surname
    QString DogYer;  // place of birth
    TSpDate DogTarih;
    TSpDate OlTarih;
    QChar Cinsiyet = u'-';  // 'E' male, 'K' female, anything else undetermined
    int32_t Famc = 0;       // family in which the person is a child, 0 = none
    NumberList Fams;        // families in which the person is a spouse, in display order
    QStringList Obje;       // picture paths in display order; empty = no pictures
    QString Notlar;         // free notes, lines separated by CR LF

    bool isMale() const { return Cinsiyet == u'E'; }
    bool isFemale() const { return Cinsiyet == u'K'; }
    friend bool operator==(const TTreeData &, const TTreeData &) = default;
};
using PTreeData = TTreeData *;

// One couple and the children born to it. ID is the family's position plus 1.
struct TFamData {
    int32_t ID = 0;
    int32_t Anne = 0;  // mother, 0 = none
    int32_t Baba = 0;  // father, 0 = none
    int32_t KeptId = 0;  // as for a person
    NumberList Cocuklari;
    TSpDate MarTarih;
    TSpDate DivTarih;
    QString MarPlace;
    QString DivPlace;

    friend bool operator==(const TFamData &, const TFamData &) = default;
};
using PFamData = TFamData *;

// One picture file as listed by the gallery and the picture report; built on demand.
struct TImgData {
    int32_t IndiID = 0;
    int32_t OrderNo = 0;
    QString FileName;
    QString ImgDims;
    int64_t FileSize = 0;  // 64-bit, so that large scans and the totals summed from them fit
    QDateTime FileTime;
    uint64_t FileDevice = 0;  // with FileInode: the file's identity, 0 when unknown
    uint64_t FileInode = 0;
};

}  // namespace norvel
