// The main window driven as a person would: keys to the focused window, mouse clicks on the controls.
#include "Unit2.h"
#include "application.h"
#include "base/failure.h"
#include "support/region_builder.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

namespace {

using zelm::fixtures::CurrentDirectory;
using zelm::fixtures::RegionFileBuilder;
using zelm::fixtures::TempDir;

// The text the memo starts with. Tests also compare against it to show that a key or a failed
// command left the memo alone.
const QString kInstructions = QString::fromUtf8("在位置后输入x,y，按位置确认。\n"
                                                "查询即可。\n"
                                                "注：x,y之间的为半角逗号。");

// Qt's own warnings during a window test are failures; the offscreen platform's notices are not.
QStringList warnings;
// Null until initTestCase installs CollectWarnings and keeps the handler that was there before.
QtMessageHandler previousHandler = nullptr;

// Adds warnings and critical messages to the list that init empties and cleanup checks, so a
// message fails the test during which it came.
void CollectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool harmless = message.contains(QLatin1String("This plugin does not support"));
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !harmless)
        warnings << message;
    // Harmless messages are passed on too: they are kept out of the list, not out of the log.
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

// A key typed on the keyboard: it goes to the window that has the focus.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // QVERIFY returns from this helper only. With no focused window the failure is recorded and no
    // key is sent, but the calling test goes on.
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY(window != nullptr);
    QTest::keyClick(window, key, modifiers);
}

// A left click on a control (at `at`, or its centre), delivered to its window as the mouse delivers it.
void ClickOn(QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    // The click goes to the native window in window coordinates, not straight to the widget. Qt
    // then finds the control under the point, moves the focus and holds the click back when a
    // modal box blocks the window, which the error box tests rely on.
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        widget->mapTo(window, at.value_or(widget->rect().center())));
}

// What an error box showed, gathered while it was open.
struct BoxSeen {
    // The defaults are values that the checks for a proper box reject: hasParent starts as true,
    // for instance, so a box that was never seen cannot pass as one without a parent.
    bool shown = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    bool applicationModal = false;
    bool hasParent = true;
};

// Schedules `whileOpen` to run inside the error box's own loop once it is open, then closes the box
// with Enter as a person would. If no box opened, `seen.shown` stays false.
void OnErrorBox(BoxSeen& seen, std::function<void(QMessageBox*)> whileOpen = {})
{
    // Has to be armed before the action that opens the box, since that action does not return
    // until the box is closed. `seen` is held by reference and must outlive the timer.
    QTimer::singleShot(0, [&seen, whileOpen] {
        // Null when no modal widget is open or when it is not a message box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.shown = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << box->standardButton(button);
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.hasParent = box->parentWidget() != nullptr;
        if (whileOpen)
            whileOpen(box);
        // whileOpen may have closed the box already.
        if (box->isVisible())
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        // A box that ignored Enter is closed by force; otherwise its loop would keep the test
        // waiting.
        if (box->isVisible())
            box->done(QMessageBox::Ok);
    });
}

// The contents of the four text controls at one moment. Two snapshots compare equal when all four
// texts do, which is how a test shows that a command changed nothing.
struct Texts {
    QString memo, edit1, edit2, edit3;
    bool operator==(const Texts&) const = default;
};

} // namespace

// Drives a real TForm2 through its window and reads the results from its controls. Qt Test calls
// init before and cleanup after each test function, and again for each row of a function's _data
// table, so a test starts from the designed texts whatever ran before it. The control pointers are
// looked up by object name in init; TabOrder and Snapshot build on them and are valid only between
// init and cleanup.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the form goes before the current directory is
    // given up, and that before the folder itself, the same order as in cleanup.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<CurrentDirectory> here;
    std::unique_ptr<TForm2> form;
    // These controls belong to the form; the pointers dangle once it is reset.
    QPlainTextEdit* memo = nullptr;
    QPushButton *button1 = nullptr, *button2 = nullptr, *button3 = nullptr;
    QLineEdit *edit1 = nullptr, *edit2 = nullptr, *edit3 = nullptr;

    // The expected focus cycle, starting from the control that has the focus at start-up. Tests
    // take positions in it modulo its size, so the order matters.
    QList<QWidget*> TabOrder() const { return {memo, button1, edit1, button2, edit2, button3, edit3}; }
    Texts Snapshot() const { return {memo->toPlainText(), edit1->text(), edit2->text(), edit3->text()}; }

    // Null when the form has no such child. init checks the seven controls, so later lookups of
    // those names need no check.
    QPushButton* ButtonNamed(const QString& name) const { return form->findChild<QPushButton*>(name); }
    QLineEdit* EditNamed(const QString& name) const { return form->findChild<QLineEdit*>(name); }

private slots:
    // Runs once, before the first init, so messages from building the first form are collected
    // too.
    void initTestCase() { previousHandler = qInstallMessageHandler(CollectWarnings); }

    // A fresh window in a folder that holds 20_18_conv.dat with a "0000" record and a "4000" one.
    void init()
    {
        warnings.clear();
        form.reset(); // left over when an earlier init failed
        here.reset();
        dir = std::make_unique<TempDir>();
        here = std::make_unique<CurrentDirectory>(dir->Path());
        // The two records answer for blocks 0 and 1, which queryFillsTheTextArea asks for. The
        // "20_18" in the name matches the text that Edit2 starts with.
        RegionFileBuilder().Record(0x00, 0x00).Record(0x40, 0x00).WriteTo(dir->Path() / "20_18_conv.dat");

        form = std::make_unique<TForm2>();
        QCOMPARE(form->objectName(), QStringLiteral("Form2"));
        memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        button1 = ButtonNamed(QStringLiteral("Button1"));
        button2 = ButtonNamed(QStringLiteral("Button2"));
        button3 = ButtonNamed(QStringLiteral("Button3"));
        edit1 = EditNamed(QStringLiteral("Edit1"));
        edit2 = EditNamed(QStringLiteral("Edit2"));
        edit3 = EditNamed(QStringLiteral("Edit3"));
        // TabOrder lists all seven controls, so one loop catches a renamed or missing one before a
        // test dereferences it.
        for (QWidget* control : TabOrder())
            QVERIFY(control != nullptr);
        form->show();
        form->activateWindow(); // as at start-up
        // Type sends its keys to the focused window, so no test may begin before the form is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup()
    {
        // The form goes first, while its folder still exists and is still current.
        form.reset();
        here.reset();
        dir.reset();
        // Checked after the form is destroyed, so that warnings from its destruction count as
        // well.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // Fixes the start state that other tests build on: block 0, region 20_18 and position 0,0 in
    // the fields, with the memo focused and its caret in front of the text.
    void startsWithTheDesignedTextsAndFocus()
    {
        QCOMPARE(edit1->text(), QStringLiteral("0"));
        QCOMPARE(edit2->text(), QStringLiteral("20_18"));
        QCOMPARE(edit3->text(), QStringLiteral("0,0"));
        QCOMPARE(memo->toPlainText(), kInstructions);
        QCOMPARE(button1->text(), QString::fromUtf8("查询"));
        QCOMPARE(button2->text(), QString::fromUtf8("区域"));
        QCOMPARE(button3->text(), QString::fromUtf8("位置"));

        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->textCursor().position(), 0);
        QVERIFY(!memo->textCursor().hasSelection());
    }

    // The fields take texts of any length (a line edit stops at 32767 characters unless told otherwise).
    void fieldsHaveNoLengthLimit()
    {
        // Well above the default of 32767, at which setText would cut the text and the sizes would
        // differ.
        const QString longText(100000, u'7');
        for (QLineEdit* edit : {edit1, edit2, edit3}) {
            edit->setText(longText);
            QCOMPARE(edit->text().size(), longText.size());
        }
    }

    // Rectangles are x, y, width and height in the form's client area. The furthest right edge is
    // Edit3's, 536 + 113 = 649, and the lowest is the memo's, 48 + 161 = 209, so everything fits
    // the designed 657 x 224.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Memo1") << "Memo1" << QRect(16, 48, 633, 161);
        QTest::newRow("Button1") << "Button1" << QRect(16, 8, 75, 25);
        QTest::newRow("Edit1") << "Edit1" << QRect(104, 8, 113, 21);
        QTest::newRow("Button2") << "Button2" << QRect(232, 8, 75, 25);
        QTest::newRow("Edit2") << "Edit2" << QRect(320, 8, 113, 21);
        QTest::newRow("Button3") << "Button3" << QRect(448, 8, 75, 25);
        QTest::newRow("Edit3") << "Edit3" << QRect(536, 8, 113, 21);
    }

    // Each control at its designed place in the client area, and fixed there when the window is resized.
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // mapTo adds up the offsets of the widgets in between, so the place is relative to the
        // form however deep the control is nested.
        const auto placeIn = [&] { return QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size()); };
        QCOMPARE(placeIn(), geometry);
        // Larger than the designed size in both directions: a layout that stretched or moved the
        // controls would show here.
        form->resize(900, 500);
        QCOMPARE(placeIn(), geometry);
    }

    // Checks the frame and size of the window. size() leaves out the window frame while pos()
    // includes it, so the two numbers do not describe the same rectangle.
    void window()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Zelm"));
        QCOMPARE(form->size(), QSize(657, 224));
        QCOMPARE(form->pos(), QPoint(192, 107));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::MSWindowsFixedSizeDialogHint));
        // No maximum size is set, so the window can be resized although it has no maximize button.
        QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // sizeable
        QCOMPARE(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
        // Equal cache keys mean that both icons share the same data, so the form shows the
        // application's icon.
        QCOMPARE(form->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()); // no icon of its own
    }

    // Smaller than the controls' extent, the window scrolls; at its designed size it does not.
    void scrollsWhenSmall()
    {
        auto* area = form->findChild<QScrollArea*>();
        QVERIFY(area != nullptr);
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // Less than the 649 x 209 the controls reach, so both bars are needed. They appear only
        // once events are processed, hence the retrying check on the next line.
        form->resize(400, 150);
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);

        // Moving the focus to a control out of sight scrolls it into view.
        edit3->setFocus(Qt::TabFocusReason);
        // Tab wraps from Edit3 to the memo and Shift+Tab comes back, so the field receives the
        // focus from the keyboard and not from setFocus.
        Type(Qt::Key_Tab);
        Type(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), edit3);
        // The centre of the field, in viewport coordinates, has to lie inside the visible part.
        QVERIFY(area->viewport()->rect().contains(edit3->mapTo(area->viewport(), edit3->rect().center())));
    }

    void fonts()
    {
        const QFont memoFont = memo->font();
        // pixelSize is -1 for a font set in points, so this also checks that the size is given in
        // pixels and does not follow the screen's resolution.
        QCOMPARE(memoFont.pixelSize(), 16);
        // QFontInfo describes the font that was really matched, while QFont only repeats what was
        // asked for. A machine without this family fails here.
        QCOMPARE(QFontInfo(memoFont).family(), QStringLiteral("WenQuanYi Micro Hei Mono"));
        // Fixed pitch where it counts: every character of a hex dump has the same advance.
        const QFontMetrics memoMetrics(memoFont);
        // Besides the hex digits the string has a space, a narrow i and a wide W, which would
        // differ in a proportional font.
        for (QChar c : QStringLiteral("0123456789ABCDEF iW"))
            QCOMPARE(memoMetrics.horizontalAdvance(c), memoMetrics.horizontalAdvance(u'0'));
        QCOMPARE(form->font().pixelSize(), 11);
        for (QWidget* control : {static_cast<QWidget*>(button1), static_cast<QWidget*>(edit2)})
            QCOMPARE(control->font().pixelSize(), 11);
        QCOMPARE(QFontInfo(form->font()).pixelSize(), 11);
        QVERIFY(!QFontInfo(form->font()).fixedPitch());
    }

    // Every caption and instruction character is drawn from a real glyph, not the empty box.
    void chineseHasGlyphs_data()
    {
        // One row for each control with Chinese text; the fields hold none at the start.
        QTest::addColumn<QString>("control");
        for (const char* name : {"Memo1", "Button1", "Button2", "Button3"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void chineseHasGlyphs()
    {
        QFETCH(QString, control);
        auto* widget = form->findChild<QWidget*>(control);
        // The memo's line breaks become spaces, so that the text forms a single line and no
        // control character is looked up as a glyph.
        const QString text = control == QLatin1String("Memo1") ? QString(kInstructions).replace(u'\n', u' ')
                                                               : qobject_cast<QPushButton*>(widget)->text();
        QTextLayout layout(text, widget->font());
        layout.beginLayout();
        // No width is set, so this one line takes the whole text.
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        // A run covers glyphs of one font. Characters missing from the widget's font may come from
        // a fallback font, which makes a run of its own.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 index : run.glyphIndexes()) {
                // Index 0 is a font's glyph for characters it does not have. The message names the
                // font that was used.
                QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
                ++glyphs;
            }
        }
        // Without a count, a layout that produced no runs would pass, as the loop would check
        // nothing.
        QVERIFY(glyphs >= text.size() - 1);
    }

    void tabCyclesBothWaysAndWraps_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("Tab") << true;
        QTest::newRow("Shift+Tab") << false;
    }

    // Walks the whole cycle once from the memo, in one direction per row, and checks the focus
    // after each key.
    void tabCyclesBothWaysAndWraps()
    {
        QFETCH(bool, forward);
        const QList<QWidget*> order = TabOrder();
        // Runs up to and including the size, so the last step has to wrap back to the memo.
        for (qsizetype step = 1; step <= order.size(); ++step) {
            Type(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            // With 7 controls, step 1 forward gives 1 (Button1) and step 7 gives 0. Backward, step
            // 1 gives 6 (Edit3) and step 7 gives 7 % 7 = 0.
            const qsizetype expected = forward ? step % order.size() : (order.size() - step) % order.size();
            QCOMPARE(QApplication::focusWidget(), order[expected]);
            // A field entered with the keyboard has its whole text selected.
            if (auto* edit = qobject_cast<QLineEdit*>(order[expected]))
                QCOMPARE(edit->selectedText(), edit->text());
        }
        QCOMPARE(memo->toPlainText(), kInstructions); // Tab inserted nothing
    }

    // A field entered with the mouse gets the caret where it was clicked, nothing selected.
    void clickedFieldGetsCaretAtTheClick()
    {
        // Four pixels from the right edge is well past the end of the short text "20_18", so the
        // caret lands behind its last character.
        ClickOn(edit2, QPoint(edit2->width() - 4, edit2->height() / 2));
        QCOMPARE(QApplication::focusWidget(), edit2);
        QVERIFY(!edit2->hasSelectedText());
        QCOMPARE(edit2->cursorPosition(), edit2->text().size());

        // Three pixels from the left edge is in front of the first character's middle, so the
        // caret goes to 0.
        ClickOn(edit3, QPoint(3, edit3->height() / 2));
        QCOMPARE(QApplication::focusWidget(), edit3);
        QVERIFY(!edit3->hasSelectedText());
        QCOMPARE(edit3->cursorPosition(), 0);
    }

    // Left and Up lead to the previous control in the tab order, Right and Down to the next. The
    // keys travel through the table as int and are cast back in the test.
    void arrowKeysOnButtons_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Button1 Left") << "Button1" << int(Qt::Key_Left) << "Memo1";
        QTest::newRow("Button1 Up") << "Button1" << int(Qt::Key_Up) << "Memo1";
        QTest::newRow("Button1 Right") << "Button1" << int(Qt::Key_Right) << "Edit1";
        QTest::newRow("Button1 Down") << "Button1" << int(Qt::Key_Down) << "Edit1";
        QTest::newRow("Button2 Up") << "Button2" << int(Qt::Key_Up) << "Edit1";
        QTest::newRow("Button2 Down") << "Button2" << int(Qt::Key_Down) << "Edit2";
        QTest::newRow("Button3 Left") << "Button3" << int(Qt::Key_Left) << "Edit2";
        QTest::newRow("Button3 Right") << "Button3" << int(Qt::Key_Right) << "Edit3";
    }

    void arrowKeysOnButtons()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        form->findChild<QWidget*>(from)->setFocus(Qt::TabFocusReason);
        // The arrow key must move the focus without pressing the button it leaves.
        QSignalSpy clicked(form->findChild<QPushButton*>(from), &QPushButton::clicked);
        Type(Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(clicked.count(), 0);
        // A field reached by an arrow key has its text selected, just as when it is reached with
        // Tab.
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QCOMPARE(edit->selectedText(), edit->text());
    }

    // The arrow keys move the focus on through the wrap of the tab order.
    void arrowKeysWrapThroughTheTabOrder()
    {
        button3->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Right); // Edit3
        Type(Qt::Key_Tab);   // wraps to Memo1
        Type(Qt::Key_Tab);   // Button1
        Type(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), memo);
    }

    // Three buttons times three keys. Qt reports the Enter of the number pad as Key_Enter with
    // KeypadModifier, so that modifier must not count as one that blocks the press.
    void keysPressAFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* name : {"Button1", "Button2", "Button3"}) {
            QTest::addRow("%s Enter", name) << name << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("%s keypad Enter", name) << name << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
            QTest::addRow("%s Space", name) << name << int(Qt::Key_Space) << int(Qt::NoModifier);
        }
    }

    void keysPressAFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QPushButton* pressed = ButtonNamed(button);
        // A QPushButton clicks itself on Enter only when it is the default button or auto-default.
        // With both off, the click expected below has to come from handling added to it.
        QVERIFY(!pressed->autoDefault());
        QVERIFY(!pressed->isDefault());
        // Spies on all three buttons show that the key pressed its own button once and neither of
        // the others.
        QSignalSpy spy1(button1, &QPushButton::clicked), spy2(button2, &QPushButton::clicked),
            spy3(button3, &QPushButton::clicked);
        pressed->setFocus(Qt::TabFocusReason);
        Type(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy1.count(), pressed == button1 ? 1 : 0);
        QCOMPARE(spy2.count(), pressed == button2 ? 1 : 0);
        QCOMPARE(spy3.count(), pressed == button3 ? 1 : 0);
        // Pressing a button by key runs its command but leaves the focus on it.
        QCOMPARE(QApplication::focusWidget(), pressed);
    }

    // Enter with a modifier does not press a button.
    void modifiedEnterOnAButtonDoesNothing()
    {
        // Counts presses over all three key combinations; one click from any of them fails the
        // test.
        QSignalSpy clicked(button2, &QPushButton::clicked);
        button2->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Return, Qt::ControlModifier);
        Type(Qt::Key_Return, Qt::ShiftModifier);
        Type(Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(QApplication::focusWidget(), button2);
    }

    // Enter and Escape in a field or in the text area run no command.
    void enterInAFieldRunsNothing_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* name : {"Edit1", "Edit2", "Edit3"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void enterInAFieldRunsNothing()
    {
        QFETCH(QString, field);
        QSignalSpy spy1(button1, &QPushButton::clicked), spy2(button2, &QPushButton::clicked),
            spy3(button3, &QPushButton::clicked);
        // Taken after init and before the first key, so the comparison below covers the memo and
        // the other fields as well as the one typed into.
        const Texts before = Snapshot();
        EditNamed(field)->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Return);
        Type(Qt::Key_Enter, Qt::KeypadModifier);
        Type(Qt::Key_Escape);
        QCOMPARE(spy1.count() + spy2.count() + spy3.count(), 0);
        QVERIFY(Snapshot() == before);
        // Escape must not close the form as it would a dialog.
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
    }

    // Relies on the focus and caret that init leaves: the memo is focused with its caret at 0, so
    // the line break lands in front of the instructions. Tab afterwards moves on to Button1
    // instead of being typed.
    void enterInTheTextAreaBreaksTheLine()
    {
        QSignalSpy spy1(button1, &QPushButton::clicked);
        Type(Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), u'\n' + kInstructions);
        QCOMPARE(QApplication::focusWidget(), memo);
        Type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button1);
        QCOMPARE(spy1.count(), 0);
    }

    // Queries block 0 with the mouse and then block 1 with Enter, so both ways of pressing the
    // button lead to the same command. The results match the records written in init.
    void queryFillsTheTextArea()
    {
        ClickOn(button1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("00 00 14 15 16 17 "));
        QCOMPARE(QApplication::focusWidget(), button1);

        edit1->setText(QStringLiteral("1"));
        button1->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Return);
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("40 00 1A 1B ")));
        // At three characters to a byte, two digits and a space, 390 characters come to 130 bytes.
        QCOMPARE(memo->toPlainText().size(), 390);
    }

    // "位置" writes the region into Edit2 and after that the block index into Edit1.
    void positionWritesRegionThenBlock()
    {
        QStringList writes;
        // Both handlers add to one list, which keeps the order of the writes. They hold the list
        // by reference and stay connected until cleanup destroys the form, so no field may change
        // after this function returns.
        connect(edit1, &QLineEdit::textChanged, this, [&](const QString& t) { writes << "Edit1=" + t; });
        connect(edit2, &QLineEdit::textChanged, this, [&](const QString& t) { writes << "Edit2=" + t; });
        // The y of -200 lies between -32768, the corner of region 20_17, and 0, so the region
        // changes from 20_18 to 20_17.
        edit3->setText(QStringLiteral("1000,-200"));
        ClickOn(button3);
        // textChanged is emitted only when the text really changes. Both results differ from the
        // starting "20_18" and "0", so both writes are seen.
        QCOMPARE(writes, QStringList({QStringLiteral("Edit2=20_17"), QStringLiteral("Edit1=2046")}));
        QCOMPARE(edit3->text(), QStringLiteral("1000,-200"));
    }

    // The way back from a region to a position: Button2 reads Edit2 and writes only Edit3.
    void regionWritesTheCorner()
    {
        edit2->setText(QStringLiteral("20_17"));
        ClickOn(button2);
        QCOMPARE(edit3->text(), QStringLiteral("0,-32768"));
        QCOMPARE(edit2->text(), QStringLiteral("20_17"));
        QCOMPARE(edit1->text(), QStringLiteral("0"));
    }

    // A failing command shows its message in the error box and changes no field.
    void failureShowsTheErrorBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        // The rows pair a button with the field it reads. Each bad text stops the command before
        // it writes a result.
        QTest::newRow("query, bad index") << "Button1"
                                          << "Edit1"
                                          << "abc"
                                          << "'abc' is not a valid integer value.";
        // init wrote two records, for blocks 0 and 1, so block 5 lies past the end of the file.
        QTest::newRow("query, index past the end") << "Button1"
                                                   << "Edit1"
                                                   << "5"
                                                   << "The region file ends before block 5.";
        // The message quotes '9_': the first two characters are taken as rx, so a region with a
        // one-digit rx is refused.
        QTest::newRow("region, one-digit rx") << "Button2"
                                              << "Edit2"
                                              << "9_18"
                                              << "'9_' is not a valid integer value.";
        // Without a comma there is nothing in front of one, so the number that fails to parse is
        // the empty text.
        QTest::newRow("position, no comma") << "Button3"
                                            << "Edit3"
                                            << "1000"
                                            << "'' is not a valid integer value.";
        // The split is at the first comma: 1 is the x, and the rest, "2,3", is taken whole as the
        // y.
        QTest::newRow("position, bad y") << "Button3"
                                         << "Edit3"
                                         << "1,2,3"
                                         << "'2,3' is not a valid integer value.";
    }

    void failureShowsTheErrorBox()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, message);
        EditNamed(field)->setText(input);
        // Taken after the bad input is set, so the final comparison also shows that the command
        // left that input in its field.
        const Texts before = Snapshot();

        BoxSeen seen;
        // Must come before the click, which returns only after the box has been closed.
        OnErrorBox(seen);
        ClickOn(ButtonNamed(button));

        QVERIFY(seen.shown);
        // A message that ends in a full stop is compared whole, one without it only as the
        // beginning of the text shown.
        if (message.endsWith(u'.'))
            QCOMPARE(seen.text, message);
        else
            QVERIFY2(seen.text.startsWith(message), qPrintable(seen.text));
        QCOMPARE(seen.title, zelm::app::RunningApplicationTitle());
        // The literal keeps the line above from passing when the function and the box agree on a
        // wrong title.
        QCOMPARE(seen.title, QStringLiteral("zelm_window_tests"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
        // The box has no parent window, so it has to be modal for the whole application to block
        // the form.
        QVERIFY(seen.applicationModal);
        QVERIFY(!seen.hasParent);
        QVERIFY(Snapshot() == before);
    }

    void missingRegionFileIsReported()
    {
        // The query builds a file name from the text in Edit2, and the folder holds only the file
        // for 20_18. The check asks for the file name within the message, not for its full
        // wording.
        edit2->setText(QStringLiteral("7_7"));
        BoxSeen seen;
        OnErrorBox(seen);
        ClickOn(button1);
        QVERIFY(seen.shown);
        QVERIFY2(seen.text.contains(QStringLiteral("7_7_conv.dat")), qPrintable(seen.text));
        QCOMPARE(memo->toPlainText(), kInstructions);
    }

    // While the box is open the window takes no input; afterwards the focus is back and the buttons work.
    void errorBoxBlocksTheWindowThenGivesTheFocusBack()
    {
        // Not a number, so the query fails and opens the box.
        edit1->setText(QStringLiteral("x"));
        QSignalSpy spy2(button2, &QPushButton::clicked), spy3(button3, &QPushButton::clicked);
        bool activeWasBox = false;
        QString clipboard;
        BoxSeen seen;
        // Runs inside the box's own event loop, while the Enter that opened it is still being
        // handled further down.
        OnErrorBox(seen, [&](QMessageBox* box) {
            // The box becomes active through events, so wait for it before sending anything.
            activeWasBox = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; });
            ClickOn(button2);
            ClickOn(edit3);
            // If the click on Edit3 had got through, this key would be typed there; the check that
            // Edit3 still reads "0,0" covers both.
            QTest::keyClick(form->windowHandle(), Qt::Key_Z);
            // Ctrl+C in the box copies its title and message between dashed lines, as the
            // comparison below spells out.
            QTest::keyClick(box->windowHandle(), Qt::Key_C, Qt::ControlModifier);
            clipboard = QGuiApplication::clipboard()->text();
        });
        button1->setFocus(Qt::TabFocusReason);
        Type(Qt::Key_Return);

        QVERIFY(seen.shown);
        QVERIFY(activeWasBox);
        QCOMPARE(spy2.count(), 0);
        QCOMPARE(edit3->text(), QStringLiteral("0,0"));
        QCOMPARE(clipboard,
            QStringLiteral("---------------------------\nzelm_window_tests\n"
                           "---------------------------\n'x' is not a valid integer value.\n"
                           "---------------------------\n"));

        // The form is activated again by events that arrive after the box has closed, hence the
        // retrying check.
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(QApplication::focusWidget(), button1);
        edit3->setText(QStringLiteral("1000,-200"));
        ClickOn(button3);
        // The spy has counted since before the box was opened, so 1 means that this click got
        // through and none did earlier.
        QCOMPARE(spy3.count(), 1);
        QCOMPARE(edit2->text(), QStringLiteral("20_17"));
        Type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit3);
    }

    // A failure escaping an event handler that is not a button's is still shown, by the application.
    void failureOutsideAHandlerReachesTheApplication()
    {
        // Throws from its event handler, away from the form and its buttons. It needs no Q_OBJECT,
        // as it only overrides a virtual function.
        class Thrower : public QObject {
        public:
            bool event(QEvent* event) override
            {
                if (event->type() == QEvent::User)
                    throw zelm::Failure("late");
                return QObject::event(event);
            }
        } thrower;
        BoxSeen seen;
        OnErrorBox(seen);
        QEvent user(QEvent::User);
        // sendEvent delivers at once through the application's notify, so the exception passes
        // there, and the box is opened and closed before this call returns.
        QCoreApplication::sendEvent(&thrower, &user);
        QVERIFY(seen.shown);
        // The failure says "late"; the box shows it with a full stop added.
        QCOMPARE(seen.text, QStringLiteral("late."));
    }

    // Closing the window ends the event loop with 0.
    void closingTheWindowEndsTheLoopWithZero()
    {
        // Queued before exec, which blocks until the loop ends. With the form as context, the
        // timer is dropped if the form is destroyed first.
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        QCOMPARE(QApplication::exec(), 0);
    }

    // The end of the session by signal ends the program with 0 too.
    void sessionEndSignalEndsWithZero_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // Runs the real program as a child process, since the signal would otherwise hit the test
    // itself. ZELM_PATH is a string literal supplied by the build.
    void sessionEndSignalEndsWithZero()
    {
        QFETCH(int, signal);
        QProcess zelm;
        zelm.setWorkingDirectory(QString::fromStdString(dir->Path().string()));
        zelm.start(QStringLiteral(ZELM_PATH), {});
        QVERIFY(zelm.waitForStarted());
        // Wait until the program catches the signal (the caught-signals mask in /proc).
        const auto catches = [&] {
            // Opened anew on each call, as the mask is a snapshot of the moment it is read.
            std::ifstream status("/proc/" + std::to_string(zelm.processId()) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigCgt:"))
                    return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
            // No such line, or no file to read: the retrying check below simply asks again.
            return false;
        };
        // A signal sent before the program has its handler would end it by the default action,
        // which QProcess reports as a crash and not as a normal exit.
        QTRY_VERIFY_WITH_TIMEOUT(catches(), 20000);
        ::kill(static_cast<pid_t>(zelm.processId()), signal);
        QVERIFY(zelm.waitForFinished(20000));
        QCOMPARE(zelm.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zelm.exitCode(), 0);
    }
};

// Builds the program's own TApplication instead of using Qt Test's ready-made main, because
// failureOutsideAHandlerReachesTheApplication depends on how that class handles exceptions. It has
// to exist before any widget is created. The exit code is the one from qExec, which is 0 when no
// test failed.
int main(int argc, char** argv)
{
    zelm::app::TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
