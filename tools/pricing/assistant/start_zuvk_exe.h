#pragma once
// The thread that links the price assistant at program start: it runs StartZuvkClient with
// page 0 off the main thread (its wait for the client happens there) and frees itself.

#include <QThread>

namespace qv::tools::pricing {

class TStartZuvkExe : public QThread {
    Q_OBJECT
public:
    // AMainHandle: the main window's native handle, handed to the client.
    explicit TStartZuvkExe(quint64 AMainHandle, QObject* AParent = nullptr);
    // Starts a new thread that deletes itself when done.
    static TStartZuvkExe* Launch(quint64 AMainHandle);
    bool Result() const { return FResult; }

protected:
    void run() override;

private:
    quint64 FMainHandle;
    bool FResult = false;
};

}  // namespace qv::tools::pricing
