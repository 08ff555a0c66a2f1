#include <QByteArray>
#include <QtGlobal>

// Message boxes and modal dialogs refuse to open under the test runner instead of waiting for
// a user; this program says so itself rather than trusting the caller's environment.
namespace {
const bool kUnderTest = qputenv("QUANTIVA_TEST", "1");
}
