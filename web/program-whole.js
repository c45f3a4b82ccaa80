// The program's script's last line: a script cut short may still parse, when
// it ends between two statements, and then runs without a word up to its cut;
// this line tells start.js that the script came whole.
Module['cameWhole'] = true;
