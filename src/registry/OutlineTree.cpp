/*
 * Keeps a flat, numbered list of rows in step with a QTreeWidget whose items are nested. items_
 * and levels_ run in parallel, indexed by row; the widget owns the items and items_ only points at
 * them. A row starts at the top level with level 1, and SetIndent then moves it, so the rows above
 * must already have their final levels. Picture numbers are stored on the items, which lets the
 * leaf icon be filled in later.
 */
#include "registry/OutlineTree.h"

#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <stdexcept>

namespace {
// The picture number is stored beside the icon because it cannot be read back from a QIcon.
constexpr int PictureRole = Qt::UserRole + 1;
}

OutlineTree::OutlineTree(QTreeWidget* tree, QWidget* form) : QObject(tree), tree_(tree), form_(form) {
    tree_->setColumnCount(1);
    tree_->setHeaderHidden(true);
    pictures_[Closed] = tree_->style()->standardIcon(QStyle::SP_DirClosedIcon);
    pictures_[Open] = tree_->style()->standardIcon(QStyle::SP_DirOpenIcon);
}

void OutlineTree::Check(int row) const {
    if (row < 0 || row >= ListCount()) throw std::out_of_range("outline row " + std::to_string(row) + " does not exist");
}

void OutlineTree::Clear() {
    // This deletes the items, so the pointers in items_ are invalid until the next line drops
    // them.
    tree_->clear();
    items_.clear();
    levels_.clear();
}

void OutlineTree::Repaint() { tree_->viewport()->update(); }

void OutlineTree::AddItem(const std::string& text) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    tree_->addTopLevelItem(item);
    items_.push_back(item);
    levels_.push_back(1);
}

int OutlineTree::ListCount() const { return static_cast<int>(items_.size()); }

std::string OutlineTree::List(int row) const {
    Check(row);
    return items_[row]->text(0).toStdString();
}

int OutlineTree::ListIndex() const { return RowOf(tree_->currentItem()); }

void OutlineTree::SetListIndex(int row) {
    // -1 means no selection and has to be handled before Check, which would reject it.
    if (row == -1) {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
        return;
    }
    Check(row);
    tree_->setCurrentItem(items_[row]);
}

void OutlineTree::SetIndent(int row, int level) {
    Check(row);
    QTreeWidgetItem* item = items_[row];
    QTreeWidgetItem* parent = nullptr;
    // The nearest row above with a smaller level becomes the parent. With levels 1, 2, 2 above, a
    // level-3 row goes under the third row, and a level-2 row under the first.
    for (int r = row - 1; r >= 0 && level > 1; --r) {
        if (levels_[r] < level) {
            parent = items_[r];
            break;
        }
    }
    // Take the item from where it hangs now and hang it under its new parent, in
    // flat row order (rows are placed as they are added, so it goes last).
    QTreeWidgetItem* oldParent = item->parent();
    // A top-level item has no parent item and must be released by the widget. Neither call deletes
    // the item.
    if (oldParent)
        oldParent->removeChild(item);
    else
        tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(item));
    if (parent)
        parent->addChild(item);
    else
        tree_->addTopLevelItem(item);
    levels_[row] = level;
}

void OutlineTree::SetPictureType(int row, int picture) {
    Check(row);
    // The number is kept even when no icon is set below, so SetLeafPicture can find rows marked as
    // leaf before the image was enabled.
    items_[row]->setData(0, PictureRole, picture);
    if (picture >= 0 && picture <= 2 && (picture != Leaf || leafPictureSet_))
        items_[row]->setIcon(0, pictures_[picture]);
}

void OutlineTree::SetExpanded(int row, bool expanded) {
    Check(row);
    items_[row]->setExpanded(expanded);
}

void OutlineTree::SetLeafPicture() {
    leafPictureSet_ = true;
    for (auto* item : items_)
        if (item->data(0, PictureRole).toInt() == Leaf) item->setIcon(0, pictures_[Leaf]);
}

bool OutlineTree::WindowVisible() const { return (form_ ? form_ : tree_)->isVisible(); }

int OutlineTree::Indent(int row) const {
    Check(row);
    return levels_[row];
}

int OutlineTree::PictureType(int row) const {
    Check(row);
    return items_[row]->data(0, PictureRole).toInt();
}

bool OutlineTree::IsExpanded(int row) const {
    Check(row);
    return items_[row]->isExpanded();
}

// Compares pointers without following them, so a null item simply yields -1.
int OutlineTree::RowOf(const QTreeWidgetItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<int>(i);
    return -1;
}

QTreeWidgetItem* OutlineTree::Item(int row) const {
    Check(row);
    return items_[row];
}

// Only stores the image. Rows already on display change when SetLeafPicture runs, so call this
// first.
void OutlineTree::SetLeafImage(const QIcon& leaf) { pictures_[Leaf] = leaf; }
