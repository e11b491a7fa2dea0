#pragma once

#include <QString>

#include <cstdint>

namespace norvel {

// The record behind one row of the generation table and of the print list. The print list
// sets only ID; the generation table fills every field it shows.
struct TVTreeData {
    int32_t ID = 0;     // record number of the person
    int32_t Nesil = 0;  // generation: < 0 ancestor, 0 the current person, > 0 descendant
    QString Ad;         // left empty
    QString Soyad;      // left empty
    QString AdSoyad;
    QString DogYer;
    QString DogOl;
    QChar Cinsiyet = u'-';
    QString Anne;
    QString Baba;
    QString Esleri;
    QString Cocuklari;  // left empty
    uint16_t ImageIndex = 0;

    friend bool operator==(const TVTreeData &, const TVTreeData &) = default;
};

}  // namespace norvel
