// PLACEHOLDER: the ncurses backend comes here.
