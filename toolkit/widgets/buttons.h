#pragma once
// Check box, option button and command button of the program's windows.
//
// Click is raised by the user's action and equally by a value set from code,
// and only when the value really changes: setting the value a control already
// has raises nothing.

#include "toolkit/widgets/control.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace glazolad::toolkit {

// A check box whose value is 0 (unticked) or 1 (ticked); unticked when created.
class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    explicit CheckBox(const QString& name, QWidget* parent = nullptr);

    int value() const { return isChecked() ? 1 : 0; }
    // Sets 0 or 1; any other value changes nothing and gives false.
    bool setValue(int value);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

signals:
    // The value changed, by the user or by code.
    void Click();
};

// An option button (radio button). The option buttons that share a parent
// widget form one group of mutually exclusive choices: give each group a Frame
// of its own. Not selected when created.
class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    explicit OptionButton(const QString& name, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // Selecting deselects the others of the group. Deselecting from code
    // really deselects, so that a group can be left with none selected.
    void setValue(bool selected);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

signals:
    // The option became selected, by the user or by code. Losing the
    // selection to another option of the group raises nothing.
    void Click();
};

// A push button.
class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit CommandButton(const QString& name, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

signals:
    // The user clicked the button (mouse, or Space, Return or Enter while it
    // has the focus).
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace glazolad::toolkit
