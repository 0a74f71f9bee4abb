#pragma once
// The main window: three one-line fields, three command buttons and the text area. Each handler reads
// the fields, runs one command of the core and writes its results back; it catches nothing.

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // The controls, created from the form description Unit2.ui.
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit3 = nullptr;

    // "查询": dumps block Edit1 of region Edit2 into Memo1.
    void Button1Click(QObject* Sender);
    // "区域": the corner of region Edit2 into Edit3.
    void Button2Click(QObject* Sender);
    // "位置": the region and block of position Edit3 into Edit2, then Edit1.
    void Button3Click(QObject* Sender);
};
