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

# Each control as its role and name. Roles are AT-SPI's own values, which mean
# the same in every version, where their names may not: a push button's is
# "push button" in one and "button" in a later one.
MAIN_WINDOW = (
    [(pyatspi.ROLE_TEXT, "Search input")]
    + [(pyatspi.ROLE_PUSH_BUTTON, key) for key in KEYPAD]
    + [
        (pyatspi.ROLE_PUSH_BUTTON, "Delete the last character"),
        (pyatspi.ROLE_PUSH_BUTTON, "Search"),
        (pyatspi.ROLE_PUSH_BUTTON, "Clear"),
        (pyatspi.ROLE_TABLE, "Results"),
        (pyatspi.ROLE_TABLE, "Word list"),
        (pyatspi.ROLE_STATUS_BAR, "Status line"),
        (pyatspi.ROLE_TEXT, "Selected entry"),
        (pyatspi.ROLE_MENU_BAR, ""),
        (pyatspi.ROLE_MENU_ITEM, "File"),
        (pyatspi.ROLE_MENU_ITEM, "Add"),
        (pyatspi.ROLE_MENU_ITEM, "Edit"),
        (pyatspi.ROLE_MENU_ITEM, "Delete"),
        (pyatspi.ROLE_MENU_ITEM, "Quit"),
        (pyatspi.ROLE_MENU_ITEM, "Quiz"),
        (pyatspi.ROLE_MENU_ITEM, "Review"),
        (pyatspi.ROLE_MENU_ITEM, "Reference"),
        (pyatspi.ROLE_MENU_ITEM, "Help"),
    ]
)

ADD_DIALOG = (
    [
        (pyatspi.ROLE_TEXT, "English word"),
        (pyatspi.ROLE_TEXT, "Addition information"),
        (pyatspi.ROLE_TEXT, "Spanish word"),
        (pyatspi.ROLE_TEXT, "Additional informattion"),
    ]
    + [(pyatspi.ROLE_PUSH_BUTTON, key) for key in KEYPAD]
    + [(pyatspi.ROLE_PUSH_BUTTON, "Add definition"), (pyatspi.ROLE_PUSH_BUTTON, "Exit")]
)

QUIZ_WINDOW = [
    (pyatspi.ROLE_LABEL, "What is the translation for :"),
    (pyatspi.ROLE_RADIO_BUTTON, "Answer 1"),
    (pyatspi.ROLE_RADIO_BUTTON, "Answer 2"),
    (pyatspi.ROLE_RADIO_BUTTON, "Answer 3"),
    (pyatspi.ROLE_PUSH_BUTTON, "Next"),
    (pyatspi.ROLE_PUSH_BUTTON, "Exit"),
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
        if (child is not None and child.getRole() == role and child.name.startswith(name)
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
        if child.getRole() != pyatspi.ROLE_TABLE:
            yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def role_name(role):
    """The role as the failure names it, the same whatever AT-SPI's version
    calls it ("push button" or "button")."""
    return str(role).removeprefix("ROLE_").replace("_", " ").lower()


def check_controls(root, expected, where):
    present = {(node.getRole(), node.name) for node in descendants(root)}
    for role, name in expected:
        check((role, name) in present, f"{where}: no {role_name(role)} named {name!r}")


def names_of_cells(cells):
    return [cell.name if cell is not None and cell.getRole() == pyatspi.ROLE_TABLE_CELL else None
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
    choices = [node.name for node in descendants(quiz) if node.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    return None if "Answer 1" in choices else choices


def focused_table(root):
    for node in descendants(root):
        if node.getRole() == pyatspi.ROLE_TABLE and focused(node):
            return node
    return None


def menu_open(main_window, title):
    """The menu under the menu bar's item, once it is shown."""
    item = find(main_window, pyatspi.ROLE_MENU_ITEM, title)
    for index in range(item.childCount):
        child = item.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_POPUP_MENU and showing(child):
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
    main_window = until(lambda: window(application, pyatspi.ROLE_FRAME, "Quelvana"), "main window")
    check_controls(main_window, MAIN_WINDOW, "main window")
    if failures:
        return
    word_list_box = find(main_window, pyatspi.ROLE_TABLE, "Word list")
    check(rows(word_list_box) == word_list, "the word list's rows are not the lines of data.txt")
    in_view = rows_in_view(word_list_box)
    check(0 < len(in_view) < len(word_list) and in_view == word_list[:len(in_view)],
          f"the word list's children are not the rows in view: {len(in_view)} children")

    # A search as an assistive tool makes it: text into the input, then Search.
    find(main_window, pyatspi.ROLE_TEXT, "Search input").queryEditableText().setTextContents("casa")
    press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Search"))
    results = until(lambda: rows(find(main_window, pyatspi.ROLE_TABLE, "Results")) or None, "search result")
    check(all("casa" in row for row in results),
          f"the results' rows are not the terms with 'casa': {results}")

    # The dialog is modal: opened from the keyboard, as an action on the menu
    # item would not return until it closes.
    focus_main_window()
    pick(main_window, "File", "a")
    dialog = until(lambda: window(application, pyatspi.ROLE_DIALOG, "Add a term"), "Add a term dialog")
    check_controls(dialog, ADD_DIALOG, "Add a term")
    keys("Escape")
    until(lambda: closed(application, pyatspi.ROLE_DIALOG, "Add a term"), "close of the Add a term dialog")

    # Delete asks about the selected entry and names it, so that a learner who
    # cannot see the list hears what would go. Escape answers Cancel. The
    # search left the focus in the input, and Tab leads from there to the list.
    focus_main_window()
    keys("Tab")
    table = until(lambda: focused_table(main_window), "focus on a list")
    keys("Home")
    until(lambda: table.queryTable().nSelectedRows or None, "selection in the list")
    pick(main_window, "File", "d")
    question = until(lambda: window(application, pyatspi.ROLE_ALERT, "Delete definition?"), "Delete question")
    said = "\n".join(node.name for node in descendants(question) if node.getRole() == pyatspi.ROLE_LABEL)
    check("Are you sure?" in said and word_list[0] in said,
          f"the Delete question does not read as 'Are you sure?' and {word_list[0]!r}: {said}")
    keys("Escape")
    until(lambda: closed(application, pyatspi.ROLE_ALERT, "Delete definition?"), "close of the Delete question")

    press(find(main_window, pyatspi.ROLE_MENU_ITEM, "Quiz"))
    quiz = until(lambda: window(application, pyatspi.ROLE_FRAME, "Test yourself"), "quiz window")
    check_controls(quiz, QUIZ_WINDOW, "quiz")
    press(find(quiz, pyatspi.ROLE_PUSH_BUTTON, "Next"))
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
