#pragma once

#include <QString>

#include <functional>
#include <string_view>

enum class TButtons { Ok, OkCancel };
enum class TIcon { None, Stop };
enum class TAnswer { Ok, Cancel };

struct TMessageBoxRequest {
    QString Text;
    QString Title;
    TButtons Buttons = TButtons::Ok;
    TIcon Icon = TIcon::None;
    // What the question is about, such as an entry line: shown under the text on
    // one line, shortened with "…" where it is long.
    QString Detail{};
};

// Every message box of the program goes through here: the standard message box,
// owned by the application. A test sets a responder, which answers in place of
// the user, so that no test waits on a box.
class TMessageBoxes final {
  public:
    using TResponder = std::function<TAnswer(const TMessageBoxRequest&)>;

    static TAnswer Show(const QString& text, const QString& title, TButtons buttons = TButtons::Ok,
                        TIcon icon = TIcon::None);
    // Texts are shown as they are, never read as markup.
    static TAnswer Show(const TMessageBoxRequest& request);

    // The error box for an error that escaped a handler: stop icon, OK, the
    // message with "." added when its last character sorts after ".", titled
    // with the program's file name.
    static void ShowError(std::string_view message);

    static void SetResponder(TResponder responder);

  private:
    static TResponder& Responder();
};
