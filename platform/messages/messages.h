#pragma once
// Numbered window messages. A window that answers them overrides QObject::event() and
// handles TMessageEvent; senders use SendMessage, which waits until the receiver has handled
// the message, also when it is sent from another thread.

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace qv::messages {

// Messages between the program's windows.
enum : quint32 {
    WM_CHILDWIN_ACTIVATED = 1224,
    WM_CHILDWIN_CLOSED = 1225,
    WM_TRAY_ICON = 1226,
    WM_MODIFIED_CHANGED = 1228,
    WM_STRUCTURE_CHANGED = 1230,
    WM_SHOW_SCRIPT_HELP = 1231,
    WM_REFRESH_LIBRARIES = 1233,
    WM_REFRESH_RECENT_FILES = 1234,
    WM_SPECIAL_CHARACTERS = 1235,
    WM_INSERT_TEXT = 1236,
    WM_CLEAR_LIBRARIES = 1238,
    WM_LOCATE_OBJECT = 1324,
    WM_RUN_CALCULATION = 1325,
    WM_RUN_FILE_CHECK = 1326,
    WM_RUN_PLUGIN = 1327,
    WM_PRICE_ASSISTANT_HANDLE = 1328,
    WM_PRICE_ASSISTANT_APPLY = 1329,
    WM_PROGRESS_TITLE = 2024,
    WM_PROGRESS_HIDE = 2025,
};

// What message 1324 (locate an object) carries behind its LParam; senders may append fields.
struct TLocateObjectRecord {
    void* Object = nullptr;
    qint32 Kind = 0;  // 0 a node
};

class TMessageEvent : public QEvent {
public:
    TMessageEvent(quint32 msg, quintptr wParam, qintptr lParam);
    static QEvent::Type eventType();

    quint32 Msg;
    quintptr WParam;
    qintptr LParam;
    qintptr Result = 0;  // set by the receiver
};

// Delivers the message to target and returns the receiver's result. From a thread other than
// the target's, the call blocks until the target's thread has handled it; the target's
// thread must be running its event loop. A null target gives 0.
qintptr SendMessage(QObject* target, quint32 msg, quintptr wParam = 0, qintptr lParam = 0);

}  // namespace qv::messages
