"""Works the running program from the keyboard, window by window, as a learner
who cannot see the screen does, and reads what Orca says after each step from
Orca's log of its speech. Each step names what the learner must hear (and
what must not be heard) there; every step is tried, and the test fails with
the table of the steps whose speech falls short.

Arguments: Orca's log, the data.txt the program was started with, Orca's
version and the version of Qt the program was built with."""

import re
import subprocess
import sys
import time

# An utterance in Orca's log: "<time> - SPEECH OUTPUT: '<text>'", then the
# voice ("{...}", or "None" for a key's or a character's name). A text with
# line breaks goes on over further lines, each indented as Orca indents them.
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)$")
ENDS = re.compile(r"^(.*)'(?: ?(?:\{.*\}|None))?$")
GOES_ON = " " * 18
# How long Orca may take to say what a step must bring (the program's start
# may take longer), and the silence that ends what a step brought.
LONGEST_WAIT = 8.0
START_WAIT = 30.0
QUIET = 1.0


class Speech:
    """What Orca has said so far, read from its log as it grows."""

    def __init__(self, log):
        self.log = log
        self.read_to = 0
        self.utterances = []
        # The lines so far of an utterance that goes on over several lines.
        self.open = None

    def refresh(self):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            log.seek(self.read_to)
            chunk = log.read()
        # Only whole lines: the last may still be being written.
        whole = chunk[: chunk.rfind("\n") + 1]
        self.read_to += len(whole.encode("utf-8", errors="replace"))
        for line in whole.splitlines():
            if self.open is not None:
                if line.startswith(GOES_ON):
                    self.add(line.strip())
                    continue
                self.close()
            if match := SPOKEN.search(line):
                self.open = []
                self.add(match.group(1))

    def add(self, part):
        """Adds a line of the utterance being read, which may be its last."""
        end = ENDS.match(part)
        self.open.append(end.group(1) if end else part)
        if end:
            self.close()

    def close(self):
        self.utterances.append(" ".join(piece for piece in self.open if piece).strip())
        self.open = None

    def since(self, start):
        self.refresh()
        return self.utterances[start:]

    def mark(self):
        self.refresh()
        return len(self.utterances)


def press(*keys):
    subprocess.run(["xdotool", "key", "--delay", "120", *keys], check=True)


def type_text(text):
    """Types plain letters. An accented letter, which the X server's keyboard
    does not have, xdotool would type by remapping a key for a moment, and the
    program may read the key before the new map: the dialog's own key for it
    is used instead, as a learner without a Spanish keyboard does."""
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def found(pattern, utterances):
    return any(re.search(pattern, said) for said in utterances)


def step(speech, does, act, hear=(), never=(), once=(), wait=LONGEST_WAIT, first=False):
    """Does the step and waits until every pattern to hear has been said (or
    the longest wait is over), then for a second of silence. Returns what was
    said and the patterns that failed. The first step hears all Orca said,
    which may have begun before this script could look."""
    start = 0 if first else speech.mark()
    act()
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        said = speech.since(start)
        if all(found(pattern, said) for pattern in hear):
            break
        time.sleep(0.1)
    count, quiet_since = len(speech.since(start)), time.monotonic()
    while time.monotonic() - quiet_since < QUIET and time.monotonic() < deadline + QUIET:
        time.sleep(0.1)
        if len(speech.since(start)) != count:
            count, quiet_since = len(speech.since(start)), time.monotonic()
    said = speech.since(start)
    faults = [f"not heard: {pattern}" for pattern in hear if not found(pattern, said)]
    faults += [f"heard: {pattern}" for pattern in never if found(pattern, said)]
    faults += [
        f"not heard once: {pattern}"
        for pattern in once
        if sum(1 for utterance in said if re.search(pattern, utterance)) != 1
    ]
    return does, said, faults


def cut(text):
    """An utterance of the text without its last character, as Qt's own line
    edit had Orca read a field."""
    return rf"^{re.escape(text[:-1])}(?: selected)?\.?$"


def keys(*names):
    return lambda: press(*names)


def typed(text, *then):
    def act():
        type_text(text)
        if then:
            press(*then)

    return act


def version(text):
    return tuple(int(part) for part in re.findall(r"\d+", text)[:2])


class Heard:
    """What Orca says where its versions, or the program's way of reaching it,
    differ: Orca 43 (Debian 12) and the program on Qt 6.4 in one column, Orca
    48 (Debian 13) and Qt 6.8 in the other."""

    def __init__(self, orca, qt):
        newer_orca = version(orca) >= (48,)
        # Orca 43 names a push button's role "push button", Orca 48 "button".
        self.push_button = "button" if newer_orca else "push button"
        # Orca 43 says the list's name each time the focus comes back to one
        # of its entries; Orca 48 only when the list itself takes the focus,
        # and says the entry alone when the focus comes back to it.
        self.list_on_return = [] if newer_orca else [r"Word list"]
        # From Qt 6.8 on, an announcement reaches Orca as one, and Orca says
        # its text alone; before, it is a notification that appears, which
        # Orca says after the word "notification".
        self.announced = "" if version(qt) >= (6, 8) else "notification "


def main():
    speech = Speech(sys.argv[1])
    with open(sys.argv[2], "rb") as data:
        lines = data.read().decode("cp1252").splitlines()
    heard = Heard(sys.argv[3], sys.argv[4])
    announced = heard.announced
    first_line = lines[0]
    first, second, last = (re.escape(line) for line in (lines[0], lines[1], lines[-1]))
    added = re.escape("hummingbird(small) = colibrí(el)")
    # The numbers of header cells that the list boxes never show.
    table_noise = [r"^\d+\.?$"]

    # What a learner must hear, each with the steps that show it.
    quiz = "the quiz by ear: the question, each choice, the result"
    whole = "a one-line field read whole, its last letter too"
    results = "a spoken result after each action"
    lists = "a list box read without header numbers, its selected entry on coming back"
    status = "the status line read as the window's status bar, a change spoken once"
    names = "the texts named, the note fields described"
    steps = []

    def run(item, *args, **kwargs):
        steps.append((item, *step(speech, *args, **kwargs)))

    # The program starts with the focus in the search input.
    run(quiz, "program starts", lambda: None, hear=[r"Search input"], wait=START_WAIT, first=True)

    # The quiz, from the main window's "Quiz" item.
    run(quiz, "Quiz opens", keys("alt+q"),
        hear=[r"Test yourself", r"What is the translation for : click Next to begin\."])
    run(quiz, "Tab to Next", keys("Tab"), hear=[r"Next"])
    question = r"What is the translation for : (?!click Next)\S"
    verdict = rf"{announced}.+: (Correct|Incorrect)\.?$"
    # Each question starts on its first choice, and each choice says where it
    # stands among the three; an arrow key past either end is not silent.
    run(quiz, "Next draws a question and leads to the first choice", keys("space"),
        hear=[question, r"radio button", r"1 of 3"])
    run(quiz, "Space chooses it", keys("space"), hear=[verdict])
    run(quiz, "Down reaches and chooses the next", keys("Down"),
        hear=[r"radio button", r"2 of 3", verdict])
    run(quiz, "Down reaches the last", keys("Down"), hear=[r"3 of 3", verdict])
    run(quiz, "Down past the last says where the focus stays", keys("Down"), hear=[r"3 of 3"])
    run(quiz, "Up twice back to the first", keys("Up", "Up"), hear=[r"1 of 3", verdict])
    run(quiz, "Up past the first says where the focus stays", keys("Up"), hear=[r"1 of 3"])
    run(quiz, "Tab to Next", keys("Tab"), hear=[r"Next"])
    run(quiz, "the next question starts on its first choice", keys("space"),
        hear=[question, r"1 of 3"], never=[r"2 of 3", r"3 of 3"])
    run(quiz, "Exit closes the quiz", keys("Tab", "Tab", "space"), hear=[r"Quelvana"])

    # Searching, from the search input.
    run(results, "type cas, Enter", typed("cas", "Return"), hear=[rf"^{announced}\d+ results?\.?$"])
    run(results, "type qqqz, Enter", typed("qqqz", "Return"), hear=[rf"^{announced}no results\.?$"])
    run(results, "Shift+Tab to Clear", keys("shift+Tab", "shift+Tab", "shift+Tab"), hear=[r"Clear"])
    run(results, "Clear", keys("space"), hear=[r"Search input and results emptied"])

    # The word list and the status line.
    run(lists, "Tab into the word list", keys("Tab"), hear=[r"Word list"], never=table_noise)
    run(status, "End selects the last entry", keys("End"), hear=[last], once=[last])
    run(status, "Home selects the first entry", keys("Home"), hear=[first], once=[first])
    run(status, "Down selects the second entry", keys("Down"), hear=[second], once=[second])
    run(status, "Up selects the first entry again", keys("Up"), hear=[first], once=[first])
    run(lists, "where am I on the entry", keys("KP_Enter"), hear=[first], never=table_noise)
    run(status, "read the status bar", keys("Insert+KP_Enter", "Insert+KP_Enter"),
        hear=[first], never=[r"Status bar not found"])
    run(whole, "Shift+Tab twice to the status line", keys("shift+Tab", "shift+Tab"),
        hear=[rf"{first}(?!\w)"], never=[cut(first_line)])

    # The add-a-term dialog.
    run(whole, "File menu", keys("alt+f"), hear=[r"Add"])
    run(whole, "Add opens the dialog", keys("a"), hear=[r"Add a term", r"English word"])
    run(names, "type hummingbird, Tab", typed("hummingbird", "Tab"),
        hear=[r"Addition information", r"English note"])
    run(whole, "type small, Tab", typed("small", "Tab"), hear=[r"Spanish word"])
    # From the Spanish word, Tab six times reaches the "í" key, which writes
    # its letter at the end of the Spanish word and goes back to it.
    run(whole, "type colibr, Tab to the í key", typed("colibr", *["Tab"] * 6),
        hear=[r"i with acute accent"])
    run(whole, "the í key", keys("space"), hear=[r"colibrí(?!\w)"], never=[cut("colibrí")])
    run(names, "Tab to the Spanish note", keys("Tab"),
        hear=[r"Additional informattion", r"Spanish note"])
    run(whole, "type el, Shift+Tab", typed("el", "shift+Tab"), hear=[r"colibrí(?!\w)"], never=[cut("colibrí")])
    run(whole, "Shift+Tab to the English note", keys("shift+Tab"), hear=[r"small(?!\w)"], never=[cut("small")])
    run(whole, "Shift+Tab to the English word", keys("shift+Tab"), hear=[r"hummingbird(?!\w)"],
        never=[cut("hummingbird")])
    run(whole, "Tab to the last note", keys("Tab", "Tab", "Tab"), hear=[r"el(?!\w)"], never=[cut("el")])
    run(results, "Tab to Add definition", keys("Tab"), hear=[r"Add definition"])
    run(results, "Add definition saves", keys("space"), hear=[rf"Added: {added}"])
    run(results, "Add definition without a Spanish word", typed("owl", "Tab", "Tab", "Tab", "Tab", "space"),
        hear=[r"Not added"])
    run(results, "Escape leaves the dialog", keys("Escape"), hear=[r"Quelvana"])

    # Edit and Delete, from the word list.
    # Escape gives the focus back to the status line, where it was.
    run(lists, "Tab twice into the word list", keys("Tab", "Tab"), hear=[*heard.list_on_return, first])
    run(lists, "type-ahead finds the new term", typed("hummingbird"), hear=[added])
    run(lists, "File > Edit opens the term", keys("alt+f", "e"), hear=[r"Add a term", r"hummingbird(?!\w)"])
    run(lists, "Escape back to the list", keys("Escape"), hear=[*heard.list_on_return, added])
    run(results, "File > Delete asks", keys("alt+f", "d"), hear=[r"Are you sure\?", added])
    run(results, "OK deletes", keys("Return"), hear=[rf"Deleted: {added}"])

    # Back from the quiz to the list.
    run(lists, "Home selects the first entry", keys("Home"), hear=[first])
    # The quiz opens where it was left, on "Exit", with its last question.
    run(lists, "Quiz opens over the list", keys("alt+q"),
        hear=[r"Test yourself", rf"Exit {heard.push_button}", question])
    run(lists, "Exit back to the list", keys("space"), hear=[*heard.list_on_return, first])

    # The review, from the main window's "Review" item: its figures with the
    # first question, and after a choice the verdict with when the term comes
    # back (and, after a wrong one, the right answer).
    run(quiz, "Review opens", keys("alt+v"),
        hear=[r"Due today: \d+ +New: \d+", r"What is the translation for : \S"])
    run(quiz, "Shift+Tab twice to the choices", keys("shift+Tab", "shift+Tab"), hear=[r"radio button"])
    run(quiz, "Space chooses it", keys("space"),
        hear=[rf"{announced}.+: (Correct\.|Incorrect\. The answer is: .+\.) Asked again"])
    run(quiz, "Exit back to the list", keys("Tab", "Tab", "space"),
        hear=[*heard.list_on_return, first])

    # The help and the reference.
    run(names, "Help", keys("alt+h"), hear=[r"Help dialog"])
    run(names, "Tab to the help text", keys("Tab"), hear=[r"^Help text\.?$"])
    # The hidden export, which the eye cannot find either, is the next stop
    # for a screen reader's user, and says what it did.
    run(results, "Tab to the hidden export", keys("Tab"),
        hear=[rf"Export the word list to exported\.txt {heard.push_button}"])
    run(results, "Space exports", keys("space"),
        hear=[rf"{announced}done: the word list is saved in exported\.txt"])
    run(names, "Escape from Help", keys("Escape"), hear=[r"Quelvana"])
    run(names, "Reference", keys("alt+r"), hear=[r"^Reference read only text\.?$"])
    run(names, "Escape from Reference", keys("Escape"), hear=[r"Quelvana"])

    failed = 0
    for _, does, said, faults in steps:
        print(f"{'FAIL' if faults else 'ok  '} {does}: {' | '.join(said)}")
        for fault in faults:
            print(f"       {fault}")
        failed += bool(faults)
    print("What a learner must hear:")
    for item in (quiz, whole, results, lists, status, names):
        falling_short = [does for heard, does, _, faults in steps if heard == item and faults]
        print(f"{'FAIL' if falling_short else 'ok  '} {item}"
              + (f" (short at: {'; '.join(falling_short)})" if falling_short else ""))
    if failed:
        print(f"FAIL: {failed} steps did not sound as they must")
        sys.exit(1)


main()
