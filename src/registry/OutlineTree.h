#pragma once
// The outline control of the network window over a QTreeWidget. Rows are added
// flat, one after the other, and take their place in the tree from their indent
// level (a level-2 row hangs under the last level-1 row above it, and so on); the
// flat row numbers stay the ones the tree model uses.
#include <QIcon>
#include <QObject>
#include <vector>

#include "registry/NetworkTree.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class OutlineTree : public QObject, public OutlineControl {
    Q_OBJECT
public:
    // `form` is the window whose visibility counts (the tree itself when null).
    explicit OutlineTree(QTreeWidget* tree, QWidget* form = nullptr);

    void Clear() override;
    void Repaint() override;
    void AddItem(const std::string& text) override;
    int ListCount() const override;
    std::string List(int row) const override;
    int ListIndex() const override;
    void SetListIndex(int row) override;
    void SetIndent(int row, int level) override;
    void SetPictureType(int row, int picture) override;
    void SetExpanded(int row, bool expanded) override;
    void SetLeafPicture() override;
    bool WindowVisible() const override;

    int Indent(int row) const;
    int PictureType(int row) const;
    bool IsExpanded(int row) const;
    int RowOf(const QTreeWidgetItem* item) const;  // -1 for an item not in the outline
    QTreeWidgetItem* Item(int row) const;
    // The picture SetLeafPicture gives the leaf rows: the network window hands
    // the outline its picture strip's leaf cell. The closed and open rows show
    // the outline's own folder pictures.
    void SetLeafImage(const QIcon& leaf);

private:
    void Check(int row) const;

    QTreeWidget* tree_;
    QWidget* form_;
    std::vector<QTreeWidgetItem*> items_;
    std::vector<int> levels_;
    QIcon pictures_[3];
    bool leafPictureSet_ = false;
};
