/*
 * Keeps one wait window for the process in a function-local QPointer and drives it from plain
 * functions. ShowWaitProgress creates the form on first use and switches it between bar and
 * animation; the two set functions then change it while the caller's long work holds the GUI
 * thread, so they repaint at once and let pending non-input events through. HideWaitProgress
 * deletes the form, and the next show builds a new one. Without a window, setting and hiding do
 * nothing. The animation is a GIF assembled in memory and played from a buffer inside the form.
 */
#include "report_engine/ui/wait_window.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace qv::report {

namespace {

// A small turning animation, written as a GIF by our own code so that no picture file
// travels with the library.
QByteArray spinnerGif() {
    // GIF89a, 32 x 32, 8 frames of a dot circling: each frame one colour table entry set.
    QByteArray g;
    auto u16 = [&](int v) { g.append(char(v & 0xFF)); g.append(char((v >> 8) & 0xFF)); };
    g.append("GIF89a");
    u16(32);
    u16(32);
    g.append(char(0xF1));  // global table of 4 colours
    g.append(char(0));
    g.append(char(0));
    const unsigned char colors[12] = {255, 255, 255, 40, 90, 200, 160, 190, 240, 255, 255, 255};
    g.append(reinterpret_cast<const char*>(colors), 12);
    // The length is given because the block holds zero bytes, where a plain C string would end: 3
    // + 11 + 5 = 19.
    g.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
    for (int f = 0; f < 8; ++f) {
        g.append("\x21\xF9\x04\x04", 4);
        u16(10);  // 100 ms
        g.append(char(0));
        g.append(char(0));
        g.append(char(0x2C));
        u16(0);
        u16(0);
        u16(32);
        u16(32);
        g.append(char(0));
        // Pixels: 2-bit codes, LZW with minimum code size 2, written uncompressed by clearing
        // the table every few codes.
        QByteArray pixels(32 * 32, 0);
        // Each frame moves the dot by 45 degrees on a circle of radius 10: frame 0 centres it at
        // (26, 16), frame 1 at (23, 23).
        const double a = f * 3.14159265 / 4;
        const int cx = 16 + int(10 * std::cos(a)), cy = 16 + int(10 * std::sin(a));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 16) pixels[y * 32 + x] = 1;
                else if (d > 90 && d < 140) pixels[y * 32 + x] = 2;
            }
        g.append(char(2));
        QByteArray data;
        quint32 bits = 0;
        int nbits = 0;
        auto put = [&](int code) {
            // Codes fill each byte from its low bit. Codes 4, 0, 0 make 9 bits: byte 0x04 goes out
            // and one bit waits for the next code.
            bits |= quint32(code) << nbits;
            nbits += 3;
            while (nbits >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                nbits -= 8;
            }
        };
        // Code width stays 3 bits: a clear code (4) after every 2 pixels keeps the table small.
        for (int i = 0; i < pixels.size(); ++i) {
            // Codes 0 to 5 are taken, so the second pixel after a clear adds table entry 6. A
            // third would add 7, and the decoder would then read 4-bit codes.
            if (i % 2 == 0) put(4);
            put(pixels[i]);
        }
        put(5);  // end
        if (nbits) data.append(char(bits & 0xFF));
        // A GIF sub-block holds at most 255 bytes after its length byte, and a zero length ends
        // the image. The 4611 bits of a frame make 577 bytes: blocks of 255, 255 and 67.
        for (int i = 0; i < data.size(); i += 255) {
            const int n = std::min<int>(255, int(data.size()) - i);
            g.append(char(n));
            g.append(data.mid(i, n));
        }
        g.append(char(0));
    }
    g.append(char(0x3B));
    return g;
}

class TProgressForm : public QWidget {
public:
    TProgressForm()
        : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setWindowTitle(QStringLiteral("请稍候..."));
        setWindowModality(Qt::ApplicationModal);
        // Closing only hides the form; HideWaitProgress owns the deletion.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* panel = new QVBoxLayout(this);
        panel->setContentsMargins(7, 7, 7, 7);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(15);
        title = new QLabel(this);
        title->setFont(font);
        bar = new QProgressBar(this);
        bar->setFixedSize(344, 23);
        bar->setTextVisible(false);
        auto* row = new QHBoxLayout;
        animation = new QLabel(this);
        animation->setFixedSize(32, 32);
        second = new QLabel(this);
        second->setFont(font);
        row->addWidget(animation);
        row->addWidget(second, 1);
        panel->addWidget(title);
        panel->addWidget(bar);
        panel->addLayout(row);
        setFixedWidth(358);
        gif.setData(spinnerGif());
        gif.open(QIODevice::ReadOnly);
        movie.setDevice(&gif);
        animation->setMovie(&movie);
        setStyleSheet(QStringLiteral("TProgressForm{border:1px solid #7a8aa0;background:#f4f6fa}"));
    }
    QLabel* title;
    QLabel* second;
    QLabel* animation;
    QProgressBar* bar;
    // Declared before the movie that reads from it, so it is destroyed after the movie.
    QBuffer gif;
    QMovie movie;
};

// The QPointer turns null when the form is destroyed, whoever deletes it, so no caller sees a
// dangling pointer.
QPointer<TProgressForm>& window() {
    static QPointer<TProgressForm> w;
    return w;
}

}  // namespace

void ShowWaitProgress(const QString& text, int max) {
    TProgressForm* w = window();
    if (!w) {
        w = new TProgressForm;
        window() = w;
    }
    w->title->setText(text);
    w->second->setText(text);
    const bool bar = max > 0;
    w->title->setVisible(bar);
    w->bar->setVisible(bar);
    w->animation->setVisible(!bar);
    w->second->setVisible(!bar);
    if (bar) {
        w->bar->setRange(0, max);
        w->bar->setValue(0);
        w->movie.stop();
    } else {
        w->movie.start();
    }
    // The visible labels decide the height, so the size is settled before the centring below uses
    // it.
    w->adjustSize();
    // Only a hidden window is placed; a repeated call leaves a visible one where it is.
    if (!w->isVisible()) {
        const QWidget* main = QApplication::activeWindow();
        const QRect area = main ? main->frameGeometry()
                                : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        w->show();
    }
    w->raise();
    w->repaint();
}

void SetWaitPosition(int value) {
    if (TProgressForm* w = window()) {
        w->bar->setValue(value);
        w->repaint();
        // User input stays queued, so no click or key can start another command in the middle of
        // the caller's work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void SetWaitTitle(const QString& text) {
    if (TProgressForm* w = window()) {
        w->title->setText(text);
        w->second->setText(text);
        w->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void HideWaitProgress() {
    TProgressForm* w = window();
    if (!w) return;
    w->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    delete w;
    window() = nullptr;
}

QWidget* WaitWindow() { return window(); }

}  // namespace qv::report
