"""Reads the running program's windows through AT-SPI, as a screen reader does,
and fails unless every control a learner works with is there under its name
and role. The word list is the data.txt the program was started with."""

import subprocess
import sys
import time

import pyatspi

KEYPAD = [
    "a with acute accent",
    "e with acute accent",
    "i with acute accent",
    "o with acute accent",
    "u with acute accent",
    "n with tilde",
    "c with cedilla",
    "ae ligature",
]

MAIN_WINDOW = (
    [("text", "Search input")]
    + [("push button", key) for key in KEYPAD]
    + [
        ("push button", "Delete the last character"),
        ("push button", "Search"),
        ("push button", "Clear"),
        ("table", "Results"),
        ("table", "Word list"),
        ("status bar", "Status line"),
        ("text", "Selected entry"),
        ("menu bar", ""),
        ("menu item", "File"),
        ("menu item", "Add"),
        ("menu item", "Edit"),
        ("menu item", "Delete"),
        ("menu item", "Quit"),
        ("menu item", "Quiz"),
        ("menu item", "Review"),
        ("menu item", "Reference"),
        ("menu item", "Help"),
    ]
)

ADD_DIALOG = (
    [
        ("text", "English word"),
        ("text", "Addition information"),
        ("text", "Spanish word"),
        ("text", "Additional informattion"),
    ]
    + [("push button", key) for key in KEYPAD]
    + [("push button", "Add definition"), ("push button", "Exit")]
)

QUIZ_WINDOW = [
    ("label", "What is the translation for :"),
    ("radio button", "Answer 1"),
    ("radio button", "Answer 2"),
    ("radio button", "Answer 3"),
    ("push button", "Next"),
    ("push button", "Exit"),
]

# How long, in seconds, a step waits for what it needs. A busy machine may make
# the program many times slower than a quiet one; a step that is met goes on
# at once.
PATIENCE = 60

failures = []
# The program once it is on the bus, for telling what it showed last.
watched = None


class Missing(Exception):
    """A window or the program itself did not come up; nothing after it can be read."""


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def until(find, what):
    """Waits for find() to return something, PATIENCE seconds at most."""
    deadline = time.monotonic() + PATIENCE
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() >= deadline:
            raise Missing(f"no {what} came up within {PATIENCE} seconds; "
                          f"the program showed {shown_windows()}")
        time.sleep(0.1)


def shown_windows():
    if watched is None:
        return "nothing on the accessibility bus"
    names = []
    for index in range(watched.childCount):
        child = watched.getChildAtIndex(index)
        if child is not None and showing(child):
            names.append(f"{child.getRoleName()} {child.name!r}")
    return ", ".join(names) or "no window"


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "quelvana":
            return application
    return None


def window(application, role, name):
    """The window shown with the role whose name begins with the text; a window
    once shown stays on the bus after it closes."""
    for index in range(application.childCount):
        child = application.getChildAtIndex(index)
        if (child is not None and child.getRoleName() == role and child.name.startswith(name)
                and showing(child)):
            return child
    return None


def closed(application, role, name):
    return True if window(application, role, name) is None else None


def descendants(node):
    """Every node under this one; a list box's entries are read by rows() instead."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        if child.getRoleName() != "table":
            yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def check_controls(root, expected, where):
    present = {(node.getRoleName(), node.name) for node in descendants(root)}
    for role, name in expected:
        check((role, name) in present, f"{where}: no {role} named {name!r}")


def names_of_cells(cells):
    return [cell.name if cell is not None and cell.getRoleName() == "table cell" else None
            for cell in cells]


def rows(list_box):
    """The entries of a list box, one cell of its table each, and nothing else."""
    table = list_box.queryTable()
    return names_of_cells(table.getAccessibleAt(row, 0) for row in range(table.nRows))


def rows_in_view(list_box):
    """The children of a list box: the cells of the rows it shows, and no more, so
    that a reader that asks every child whether it shows is done at once."""
    return names_of_cells(list_box.getChildAtIndex(index) for index in range(list_box.childCount))


def drawn_choices(quiz):
    """The three choices' names once a question has replaced their captions."""
    choices = [node.name for node in descendants(quiz) if node.getRoleName() == "radio button"]
    return None if "Answer 1" in choices else choices


def focused_table(root):
    for node in descendants(root):
        if node.getRoleName() == "table" and focused(node):
            return node
    return None


def menu_open(main_window, title):
    """The menu under the menu bar's item, once it is shown."""
    item = find(main_window, "menu item", title)
    for index in range(item.childCount):
        child = item.getChildAtIndex(index)
        if child is not None and child.getRoleName() == "popup menu" and showing(child):
            return child
    return None


def press(node):
    node.queryAction().doAction(0)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "20", *names], check=True, timeout=PATIENCE)


def pick(main_window, title, letter):
    """Opens the menu from the keyboard and, once it is shown, picks the item
    by its underlined letter."""
    keys("alt+" + title[0].lower())
    until(lambda: menu_open(main_window, title), f"{title} menu")
    keys(letter)


def focus_main_window():
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quelvana", "windowfocus", "--sync"],
                   check=True, timeout=PATIENCE)


def main():
    with open(sys.argv[1], "rb") as data:
        word_list = data.read().decode("cp1252").splitlines()

    global watched
    application = until(program, "program on the accessibility bus")
    watched = application
    main_window = until(lambda: window(application, "frame", "Quelvana"), "main window")
    check_controls(main_window, MAIN_WINDOW, "main window")
    if failures:
        return
    word_list_box = find(main_window, "table", "Word list")
    check(rows(word_list_box) == word_list, "the word list's rows are not the lines of data.txt")
    in_view = rows_in_view(word_list_box)
    check(0 < len(in_view) < len(word_list) and in_view == word_list[:len(in_view)],
          f"the word list's children are not the rows in view: {len(in_view)} children")

    # A search as an assistive tool makes it: text into the input, then Search.
    find(main_window, "text", "Search input").queryEditableText().setTextContents("casa")
    press(find(main_window, "push button", "Search"))
    results = until(lambda: rows(find(main_window, "table", "Results")) or None, "search result")
    check(all("casa" in row for row in results),
          f"the results' rows are not the terms with 'casa': {results}")

    # The dialog is modal: opened from the keyboard, as an action on the menu
    # item would not return until it closes.
    focus_main_window()
    pick(main_window, "File", "a")
    dialog = until(lambda: window(application, "dialog", "Add a term"), "Add a term dialog")
    check_controls(dialog, ADD_DIALOG, "Add a term")
    keys("Escape")
    until(lambda: closed(application, "dialog", "Add a term"), "close of the Add a term dialog")

    # Delete asks about the selected entry and names it, so that a learner who
    # cannot see the list hears what would go. Escape answers Cancel. The
    # search left the focus in the input, and Tab leads from there to the list.
    focus_main_window()
    keys("Tab")
    table = until(lambda: focused_table(main_window), "focus on a list")
    keys("Home")
    until(lambda: table.queryTable().nSelectedRows or None, "selection in the list")
    pick(main_window, "File", "d")
    question = until(lambda: window(application, "alert", "Delete definition?"), "Delete question")
    said = "\n".join(node.name for node in descendants(question) if node.getRoleName() == "label")
    check("Are you sure?" in said and word_list[0] in said,
          f"the Delete question does not read as 'Are you sure?' and {word_list[0]!r}: {said}")
    keys("Escape")
    until(lambda: closed(application, "alert", "Delete definition?"), "close of the Delete question")

    press(find(main_window, "menu item", "Quiz"))
    quiz = until(lambda: window(application, "frame", "Test yourself"), "quiz window")
    check_controls(quiz, QUIZ_WINDOW, "quiz")
    press(find(quiz, "push button", "Next"))
    choices = until(lambda: drawn_choices(quiz), "question after Next")
    check(all(any(choice in line for line in word_list) for choice in choices),
          f"the choices do not read as words of the list: {choices}")


try:
    main()
except Missing as missing:
    failures.append(str(missing))
for failure in failures:
    print(f"FAIL: {failure}", file=sys.stderr)
if failures:
    sys.exit(1)
print("accessibility: every control of the three windows reads with its name and role, "
      "and the Delete question names its entry")
