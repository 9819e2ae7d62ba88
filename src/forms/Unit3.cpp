#include "Unit3.h"

#include "Unit1.h"
#include "Windows.h"
#include "review/ReviewSession.h"
#include "ui/Announcement.h"
#include "ui/ElidedLabel.h"
#include "ui/ElidedRadioButton.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"
#include "ui/MessageBoxes.h"
#include "ui/TextEdge.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int kChoiceCount = 3;

// Where the choice stands among the three, as a screen reader says it after
// the choice: "2 of 3".
QString PositionOf(int number) {
    return QStringLiteral("%1 of %2").arg(number).arg(kChoiceCount);
}

QRadioButton* AddChoice(QWidget* parent, const char* name, const QString& caption, int y,
                        int number, const QFont& font) {
    auto* choice = AddControl<TElidedRadioButton>(parent, name, {208, y, 177, 17}, font);
    choice->setText(caption);
    choice->setAccessibleDescription(PositionOf(number));
    return choice;
}

bool IsArrowKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// A label at (x, y) that sizes itself to its text up to the width, beyond which
// it shortens the text.
QLabel* AddElidedLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                       int width, const QFont& font) {
    auto* label = new TElidedLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setMaximumWidth(width);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

Tquiz::Tquiz(TWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("quiz"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Test yourself"));
    setFont(FormFont(11, false));
    resize(390, 162);

    const QFont large = FormFont(19, true);
    const QFont medium = FormFont(13, true);
    heading_ = AddLabel(this, QStringLiteral("What is the translation for :"), 8, 8, medium);
    // The prompt ends short of the choices, the selection short of the result.
    Label2 =
        AddElidedLabel(this, "Label2", QStringLiteral("click Next to begin."), 8, 40, 192, large);
    Label1 = AddElidedLabel(this, "Label1", QStringLiteral("Your selection"), 8, 80, 208, large);
    Label3 = AddLabel(this, QStringLiteral("result"), 224, 80, large);
    Label3->setObjectName(QStringLiteral("Label3"));
    RadioButton1 = AddChoice(this, "RadioButton1", QStringLiteral("Answer 1"), 8, 1, medium);
    RadioButton2 = AddChoice(this, "RadioButton2", QStringLiteral("Answer 2"), 32, 2, medium);
    RadioButton3 = AddChoice(this, "RadioButton3", QStringLiteral("Answer 3"), 56, 3, medium);
    Button1 =
        AddButton(this, "Button1", QStringLiteral("Next"), {72, 120, 97, 25}, FormFont(11, true));
    Button2 = AddButton(this, "Button2", QStringLiteral("Exit"), {208, 120, 97, 25}, medium);

    choices_ = new QButtonGroup(this);
    for (QRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3})
        choices_->addButton(choice);
    SetTabOrder({RadioButton1, RadioButton2, RadioButton3, Button1, Button2});

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Only a choice that becomes checked reports; unchecking and clicking the
    // checked choice again do not.
    connect(choices_, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton* choice, bool checked) {
                if (checked)
                    RadioButtonClick(*choice);
            });
}

Tquiz::~Tquiz() = default;

void Tquiz::FormCreate() {
    UncheckChoices();
    Label1->clear();
    Label3->clear();
}

void Tquiz::ShowWindow() {
    if (reviewing_)
        LeaveReview();
    Present();
    AnnounceQuestion();
}

void Tquiz::Present() {
    if (!isVisible())
        CentreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

// The question is in labels, which take no focus: a screen reader says it when
// the window opens and after each "Next", and says the result of each choice.
void Tquiz::AnnounceQuestion() {
    const QString figures = std::exchange(figuresToSay_, false)
                                ? ReviewFigures->text() + QStringLiteral(". ")
                                : QString();
    Announce(*this, figures + heading_->text() + u' ' + Label2->text());
}

void Tquiz::Button1Click() {
    RunHandler([this] {
        UncheckChoices();
        Label1->clear();
        Label3->clear();
        if (reviewing_) {
            AskReviewQuestion();
            return;
        }
        const std::optional<TQuizQuestion> question =
            quiz_.DrawQuestion(windows_.Form1->WordList());
        if (!question) {
            TMessageBoxes::Show(
                QStringLiteral("The quiz needs at least three terms in the word list."),
                windowTitle());
            return;
        }
        ShowLabelText(*Label2, DecodeWindows1252(question->Prompt));
        RadioButton1->setText(DecodeWindows1252(question->Options[0]));
        RadioButton2->setText(DecodeWindows1252(question->Options[1]));
        RadioButton3->setText(DecodeWindows1252(question->Options[2]));
        // Each question starts on its first choice, wherever the last one was
        // left, so that the three are met in their order.
        RadioButton1->setFocus();
        AnnounceQuestion();
    });
}

void Tquiz::Button2Click() {
    RunHandler([this] { close(); });
}

void Tquiz::RadioButtonClick(const QAbstractButton& choice) {
    RunHandler([this, &choice] {
        ShowLabelText(*Label1, choice.text());
        const std::string_view verdict = quiz_.CheckAnswer(EncodeWindows1252(choice.text()).Bytes);
        ShowLabelText(*Label3, DecodeWindows1252(verdict));
        const QString reviewed = reviewLine_ ? GradeReviewChoice(verdict == "Correct") : QString();
        // The choice too: what the reader says of a choice reached with an
        // arrow key goes before, and may be cut off by the result.
        Announce(*this, Label1->text() + QStringLiteral(": ") + Label3->text() + reviewed);
    });
}

// An arrow key that would lead past the first or the last choice leaves the
// focus where it is, and a screen reader would say nothing: it is told again
// which choice the focus is on, and where that stands.
void Tquiz::keyPressEvent(QKeyEvent* event) {
    const auto buttons = choices_->buttons();
    const auto focused = std::find(buttons.begin(), buttons.end(), focusWidget());
    if (!IsArrowKey(event->key()) || focused == buttons.end()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto number = static_cast<int>(focused - buttons.begin()) + 1;
    Announce(*this, (*focused)->text() + QStringLiteral(", ") + PositionOf(number));
}

// Unchecking one radio button of a group is refused while the group keeps
// exactly one checked.
void Tquiz::UncheckChoices() {
    choices_->setExclusive(false);
    for (QAbstractButton* choice : choices_->buttons())
        choice->setChecked(false);
    choices_->setExclusive(true);
}

void Tquiz::ShowLabelText(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}
