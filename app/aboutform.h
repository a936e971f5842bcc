// Module About: the About dialog.
#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The product's web page: the text of the Web label and the address it opens.
extern const QString WebAddress;

class TAboutForm : public QWidget {
public:
    TAboutForm();

    QFrame* Panel1;
    QLabel* Product;
    QLabel* Version;
    QPushButton* OKButton;
    QLabel* Web;
    QLabel* Author;
    QLabel* Image1;

    void Label1Click();
    void OKButtonClick();
    void FormClose();
    void FormCreate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel's labels size themselves to their text: Web keeps its right edge, the others
    // their left edge.
    void AutoSizeLabels();
};
