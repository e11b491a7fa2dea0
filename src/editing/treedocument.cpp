#include "treedocument.h"

namespace norvel {

TreeDocument::TreeDocument(QObject *parent) : QObject(parent) {}

TreeDocument::State TreeDocument::state() const
{
    return {tree_.RecNoMain, tree_.Modified, tree_.Encoding, tree_.GedFile, tree_.FileAccessMode, open_};
}

void TreeDocument::announce(const State &before, Touched touched)
{
    const bool fileMoved = before.file != tree_.GedFile || before.encoding != tree_.Encoding ||
                           before.access != tree_.FileAccessMode || before.open != open_;
    if (fileMoved || touched == Touched::Everything)
        emit fileChanged();
    if (touched == Touched::Records || touched == Touched::Everything)
        emit treeChanged();
    if (touched == Touched::Pictures)
        emit picturesChanged(tree_.RecNoMain);
    const bool treeTold = touched == Touched::Records || touched == Touched::Everything;
    if (before.current != tree_.RecNoMain && !treeTold)
        emit currentPersonChanged(tree_.RecNoMain);
    if (before.modified != tree_.Modified)
        emit modifiedChanged(tree_.Modified);
}

void TreeDocument::setCurrentPerson(int32_t n)
{
    if (n == tree_.RecNoMain)
        return;
    tree_.RecNoMain = n;
    emit currentPersonChanged(n);
}

void TreeDocument::setMode(EditMode m)
{
    if (m == mode_)
        return;
    mode_ = m;
    emit modeChanged(m);
}

void TreeDocument::setModified(bool on)
{
    if (on == tree_.Modified)
        return;
    tree_.Modified = on;
    emit modifiedChanged(on);
}

void TreeDocument::setFileName(const QString &path)
{
    setFile(path, tree_.RecNoMain);
}

void TreeDocument::setFile(const QString &path, int32_t recNo)
{
    // The named file is not read yet: until reload nothing counts as open, so no page shows
    // the old records under the new name.
    const State before = state();
    tree_.GedFile = path;
    tree_.RecNoMain = recNo;
    open_ = false;
    announce(before, Touched::Nothing);
}

void TreeDocument::setEncoding(EncodingChoice e)
{
    if (e == tree_.Encoding)
        return;
    tree_.Encoding = e;
    emit fileChanged();
}

void TreeDocument::adopt(FamilyTree tree)
{
    reload([&tree](FamilyTree &t) {
        const Language lang = t.Lang;
        t = std::move(tree);
        t.Lang = lang;
        if (!t.validPerson(t.RecNoMain))
            t.RecNoMain = 1;
        return true;
    });
}

}  // namespace norvel
