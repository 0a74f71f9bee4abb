/*
 * Builds the main window on top of its form description and turns each button press into one call
 * of the core. The text of the controls is all the state the handlers share: Button3Click fills
 * the two fields that Button1Click reads, and Button2Click fills the one that Button3Click reads.
 * Text crosses to the core and back as UTF-8. Each handler has its result before it writes, so a
 * call that throws leaves the controls as they were.
 */
#include "Unit2.h"

#include "application.h"
#include "buttonkeys.h"
#include "coords/coords.h"
#include "regionfile/regionfile.h"
#include "ui_Unit2.h"

#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QTextCursor>

namespace {

// Fonts by pixel height, the layout being designed at 96 dots per inch. Each list ends in faces that
// carry the Chinese captions, so no caption falls back to empty boxes.
QFont PixelFont(const QStringList& families, QFont::StyleHint hint, int pixels)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    // Follows from the hint: true for MemoFont, false for WindowFont.
    font.setFixedPitch(hint == QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

QFont WindowFont()
{
    return PixelFont({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                         QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")},
        QFont::SansSerif, 11);
}

QFont MemoFont()
{
    return PixelFont({QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                         QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("DejaVu Sans Mono"),
                         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")},
        QFont::Monospace, 16);
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    // A local is enough: it only carries pointers to widgets that the form owns as children. They
    // must be copied before it goes, and before any line below uses them.
    Ui::TForm2 ui;
    ui.setupUi(this);
    Memo1 = ui.Memo1;
    Button1 = ui.Button1;
    Edit1 = ui.Edit1;
    Button2 = ui.Button2;
    Edit2 = ui.Edit2;
    Button3 = ui.Button3;
    Edit3 = ui.Edit3;

    // A sizeable window with the system menu and minimising, no maximising.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
        Qt::WindowCloseButtonHint);
    move(192, 107);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    // The children inherit this font; Memo1 keeps its own, set next.
    setFont(WindowFont());
    Memo1->setFont(MemoFont());

    for (QPushButton* button : {Button1, Button2, Button3})
        button->installEventFilter(new zelm::app::TButtonKeys(button));

    using zelm::app::Guarded;
    // With the form as context, the connection ends when the form is destroyed.
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(Button3); }));

    // The first control in tab order starts with the focus, the caret before the instructions.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button1Click(QObject* /*Sender*/)
{
    // The region comes first, though it stands in Edit2. It is a path without its ending: "/tmp/r"
    // reads "/tmp/r_conv.dat". The index may be hexadecimal, so "$1F" asks for block 31. A record
    // of 6 bytes gives 18 characters.
    const std::string dump =
        zelm::QueryBlock(Edit2->text().toUtf8().toStdString(), Edit1->text().toUtf8().toStdString());
    Memo1->setPlainText(QString::fromUtf8(dump));
}

void TForm2::Button2Click(QObject* /*Sender*/)
{
    const std::string corner = zelm::RegionToCorner(Edit2->text().toUtf8().toStdString());
    Edit3->setText(QString::fromUtf8(corner));
}

void TForm2::Button3Click(QObject* /*Sender*/)
{
    // Both halves come from one call, so the two fields always change as a pair.
    const zelm::RegionBlock found = zelm::PositionToBlock(Edit3->text().toUtf8().toStdString());
    Edit2->setText(QString::fromUtf8(found.region));
    Edit1->setText(QString::fromUtf8(found.block));
}
