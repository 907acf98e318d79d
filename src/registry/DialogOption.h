#pragma once
// Option buttons as the registry dialogs use them: the dialog keeps each group's
// exclusivity itself. Selecting an option (by a click or in code) clears the
// others of its group and runs the option's reaction; clearing one runs nothing.
#include <QObject>
#include <QRadioButton>
#include <functional>
#include <vector>

class OptionGroup : public QObject {
public:
    explicit OptionGroup(QObject* parent = nullptr) : QObject(parent) {}

    void Add(QRadioButton* option, std::function<void()> reaction = {}) {
        option->setAutoExclusive(false);
        options_.push_back({option, std::move(reaction)});
        QObject::connect(option, &QRadioButton::clicked, this, [this, option](bool) { Select(option); });
    }
    void Select(QRadioButton* option) {
        for (auto& o : options_)
            if (o.button != option) o.button->setChecked(false);
        option->setChecked(true);
        for (auto& o : options_)
            if (o.button == option && o.reaction) o.reaction();
    }
    static void Clear(QRadioButton* option) { option->setChecked(false); }

private:
    struct Entry {
        QRadioButton* button;
        std::function<void()> reaction;
    };
    std::vector<Entry> options_;
};
