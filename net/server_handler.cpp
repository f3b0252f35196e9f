// The server's reaction to every frame an entry sends. A remote peer is outside input: a seat, a
// colour or a length it claims is checked against the server's own records before anything changes.
#include <cstdio>
#include <cstring>

#include "game/rules.h"
#include "net/net_link.h"
#include "net/net_server.h"

namespace corvo {

namespace {
// The index is not checked here: serverHandleMessage lets through only entries in use, and other
// numbers come from a table's player slots.
NetClient& client(int e) { return netServer.clients[e]; }

// The first two arguments of sendText are a table and an entry; -1 leaves that one open.
void toTable(int t, int type, const char* text) { sendText(t, -1, type, text); }
void toEntry(int e, int type, const char* text) { sendText(-1, e, type, text); }
void toEveryone(int type, const char* text) { sendText(-1, -1, type, text); }

// The format must take a string and then an int, in that order. Longer lines are cut to the
// buffer.
void logLine(const char* format, const char* name, int number) {
  if (!netServer.log) return;
  char line[128];
  std::snprintf(line, sizeof line, format, name, number);
  netServer.log(line);
}

// The first part of MSG_LEAVE_SEAT and MSG_CLIENT_GONE: a seated player's going ends the game for
// both and frees both seats.
void leaveSeat(int e) {
  if (!isSeatedPlayer(e)) {
    client(e).seat = SPECTATOR;
    return;
  }
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  int s = client(e).seat;
  // Goes out while the seats are still filled and names the side that left.
  sendValue(t, -1, MSG_GAME_OVER, s);
  // sitDown fills WHITE first, so this slot is valid whenever somebody is seated. BLACK's slot may
  // hold an old number until seated is 2.
  int first = table.player[WHITE];
  client(first).seat = SPECTATOR;
  sendValue(-1, first, MSG_COLOUR, SPECTATOR);
  if (table.seated > 1) {
    int second = table.player[BLACK];
    client(second).seat = SPECTATOR;
    sendValue(-1, second, MSG_COLOUR, SPECTATOR);
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s got up.\r\nTable open.", client(e).name);
  toTable(t, MSG_STATUS, text);
  // The player slots keep their old numbers; it is this count that says whether they mean
  // anything.
  table.seated = 0;
  clearTableRequests(table);
  toTable(t, MSG_BLACK_NAME, EMPTY_SEAT_NAME);
  toTable(t, MSG_WHITE_NAME, EMPTY_SEAT_NAME);
  logLine("%s got up: table %d open", client(e).name, t + 1);
}

void joinTable(int e, const NetPayload& p) {
  // Read as signed so that a negative number is refused below instead of turning into a large one.
  int n = p.signedAt(0);
  char text[96];
  if (n < 0 || n >= NET_TABLES) {
    std::snprintf(text, sizeof text, "< Table %d does not exist >", n);
    toEntry(e, MSG_STATUS, text);
    return;
  }
  // A seat is never kept by someone who sits down elsewhere or watches instead.
  if (client(e).seat != SPECTATOR) leaveSeat(e);
  // The old seat is given up before the table changes, because leaveSeat finds the table through
  // client(e).table.
  int t = client(e).table;
  if (n != t) {
    std::snprintf(text, sizeof text, "** %s left table %d **", client(e).name, t + 1);
    toTable(t, MSG_CHAT, text);
  }
  client(e).table = n;
  client(e).seat = SPECTATOR;
  std::snprintf(text, sizeof text, "** %s joined table %d **", client(e).name, n + 1);
  toTable(n, MSG_CHAT, text);
  sendValue(-1, e, MSG_COLOUR, SPECTATOR);
  logLine("%s joined table %d", client(e).name, n + 1);
  const NetTable& table = netServer.tables[n];
  // Without two players there is no game to show: the newcomer gets an empty board and at most
  // White's name. With two, the record of the game is sent instead.
  if (table.seated < 2) {
    toEntry(e, MSG_BLACK_NAME, EMPTY_SEAT_NAME);
    toEntry(e, MSG_WHITE_NAME, table.seated == 1 ? client(table.player[WHITE]).name : EMPTY_SEAT_NAME);
    toEntry(e, MSG_NEW_GAME, "");
    sendTableSettings(n, e);
  } else {
    sendGameRecord(e);
    toEntry(e, MSG_WHITE_NAME, client(table.player[WHITE]).name);
    toEntry(e, MSG_BLACK_NAME, client(table.player[BLACK]).name);
    sendTableSettings(n, e);
  }
}

void listClients(int e) {
  // The list goes to the asker alone, one chat frame per entry. Tables count from 0 inside and
  // from 1 in what people read.
  toEntry(e, MSG_CHAT, "Client List:");
  for (int i = 0; i < netServer.clientCount; ++i) {
    const NetClient& c = client(i);
    const char* seat = c.seat == BLACK ? "(black)" : c.seat == WHITE ? "(white)" : "(spec)";
    char line[96];
    std::snprintf(line, sizeof line, " %d. %s [%d] %s", i, c.name, c.table + 1, seat);
    toEntry(e, MSG_CHAT, line);
  }
}

void chat(int e, const NetPayload& p) {
  std::string_view text = p.text();
  // Only the first five characters are compared, so "/list" with more text behind it is also taken
  // as the command.
  if (text.substr(0, 5) == "/list") {
    listClients(e);
    return;
  }
  if (text.size() > NET_CHAT_CHARS) text = text.substr(0, NET_CHAT_CHARS);
  // The extra 16 hold the table number, the punctuation and the final zero. The text is printed
  // with an explicit length, since it may have been cut above.
  char line[NET_CHAT_CHARS + NET_NAME_CHARS + 16];
  std::snprintf(line, sizeof line, "[%d] %s> %.*s", client(e).table + 1, client(e).name, static_cast<int>(text.size()),
                text.data());
  toEveryone(MSG_CHAT, line);
}

void announceResult(int t) {
  // Called after every move; while the game runs the status matches no case and nothing is sent.
  switch (netServer.tables[t].status) {
    case RESULT_WHITE_WON: toTable(t, MSG_STATUS, "White Wins"); break;
    case RESULT_BLACK_WON: toTable(t, MSG_STATUS, "Black Wins"); break;
    case RESULT_DRAW: toTable(t, MSG_STATUS, "Draw."); break;
    default: break;
  }
}

// Taken only from a player seated at that table now, and only for its own colour.
void move(int e, const NetPayload& p) {
  if (!isSeatedPlayer(e) || p.at(0) != client(e).seat) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  char relay[7] = {};
  for (int i = 0; i < 6; ++i) relay[i] = static_cast<char>(p.at(i));
  // At most six bytes are passed on: the colour, three clock bytes and the two coordinates. A
  // shorter frame keeps its own length.
  sendText(t, -1, MSG_MOVE, std::string_view(relay, p.text().size() < 6 ? p.text().size() : 6));
  clearTableRequests(table);
  int seconds = decodeClockField(p.at(1), p.at(2), p.at(3));
  // A negative result from the clock field leaves the last stored time standing.
  if (seconds >= 0) (p.at(0) == BLACK ? table.blackTime : table.whiteTime) = seconds;
  // Coordinates count from 1 in the frame and from 0 on the board, so bytes 3 and 4 play at 2 and
  // 3. The server's board takes the move only when it is that side's turn.
  if (table.board.side == p.at(0)) playMove(p.at(4) - 1, p.at(5) - 1, table.board, &table.moves);
  // The game ends when the side to move has no legal move, and the disc count decides: 34 to 30
  // wins, 32 to 32 is a draw.
  if (countLegalMoves(table.board, table.board.side) == 0) {
    DiscCount discs = countDiscs(table.board);
    table.status = discs.white > discs.black   ? RESULT_WHITE_WON
                   : discs.black > discs.white ? RESULT_BLACK_WON
                                               : RESULT_DRAW;
  }
  announceResult(t);
}

void name(int e, const NetPayload& p) {
  std::string_view text = p.text();
  if (text.size() > NET_NAME_CHARS) text = text.substr(0, NET_NAME_CHARS);
  std::memcpy(client(e).name, text.data(), text.size());
  // The copied view brings no final zero. A name of full length puts it in the last element, which
  // the array's extra place provides.
  client(e).name[text.size()] = 0;
  char line[NET_NAME_CHARS + 24];
  std::snprintf(line, sizeof line, "** %s Connected **", client(e).name);
  toEveryone(MSG_CHAT, line);
}

void startSetup(int t) {
  NetTable& table = netServer.tables[t];
  // Each player is told its own colour, so both seats must be filled before this is called.
  sendValue(-1, table.player[WHITE], MSG_START_SETUP, WHITE);
  sendValue(-1, table.player[BLACK], MSG_START_SETUP, BLACK);
}

void sitDown(int e, int t) {
  NetTable& table = netServer.tables[t];
  // Without this check a second request from the waiting player would seat it as BLACK against
  // itself.
  if (table.seated == 1 && table.player[WHITE] == e) return;
  // The first to sit is always WHITE; leaveSeat and joinTable count on that when one seat is
  // filled.
  int k = table.seated == 0 ? WHITE : BLACK;
  client(e).seat = k;
  table.player[k] = e;
  char text[NET_NAME_CHARS + 24];
  std::snprintf(text, sizeof text, "<%s is Ready to Play>", client(e).name);
  toTable(t, MSG_STATUS, text);
  ++table.seated;
  if (table.seated == 1) {
    toTable(t, MSG_WHITE_NAME, client(table.player[WHITE]).name);
    return;
  }
  // The second player completes the table, so the old game is wiped here, before the set-up
  // begins.
  resetTableGame(table);
  toTable(t, MSG_NEW_GAME, "");
  startSetup(t);
  toTable(t, MSG_WHITE_NAME, client(table.player[WHITE]).name);
  toTable(t, MSG_BLACK_NAME, client(table.player[BLACK]).name);
  if (netServer.log) {
    char line[2 * NET_NAME_CHARS + 48];
    std::snprintf(line, sizeof line, "table %d: %s (white) against %s (black)", t + 1, client(table.player[WHITE]).name,
                  client(table.player[BLACK]).name);
    netServer.log(line);
  }
}

void newGameRequest(int e) {
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  // The same frame serves two purposes: with a seat free it means sitting down, at a full table it
  // asks for a new game.
  if (table.seated < 2) {
    sitDown(e, t);
    return;
  }
  if (!isSeatedPlayer(e)) return;
  int s = client(e).seat;
  // Asking twice changes nothing, since each side has one flag and both must be 1.
  table.newGameRequest[s] = 1;
  if (table.newGameRequest[WHITE] == 1 && table.newGameRequest[BLACK] == 1) {
    // This clears both requests as well, so the next new game needs both players' consent again.
    resetTableGame(table);
    toTable(t, MSG_NEW_GAME, "");
    startSetup(t);
    return;
  }
  char text[NET_NAME_CHARS + 32];
  std::snprintf(text, sizeof text, "<%s requests New Game!>", client(e).name);
  toTable(t, MSG_STATUS, text);
}

void resign(int e) {
  if (!isSeatedPlayer(e)) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  int s = client(e).seat;
  // The sender is the loser. Both seats stay taken, so the two can still agree on a new game or on
  // continuing.
  table.status = s == BLACK ? RESULT_WHITE_WON : RESULT_BLACK_WON;
  clearTableRequests(table);
  sendValue(t, -1, MSG_GAME_OVER, s);
  char text[NET_NAME_CHARS + 16];
  std::snprintf(text, sizeof text, "<%s Resigns!>", client(e).name);
  toTable(t, MSG_STATUS, text);
  logLine("%s resigned at table %d", client(e).name, t + 1);
}

// Set-up talk goes only between the two players of a table, and only they change its set-up.
void setup(int e, const NetPayload& p) {
  if (!isSeatedPlayer(e)) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  int s = client(e).seat;
  // With one player seated there is nobody to relay to, and BLACK's slot may name an earlier
  // player.
  if (table.seated == 2) {
    char relay[NET_FRAME_MAX];
    std::string_view text = p.text();
    std::memcpy(relay, text.data(), text.size());
    sendText(-1, table.player[opponentOf(s)], MSG_SETUP, std::string_view(relay, text.size()));
  }
  // The time limit is kept by the server and sent to the whole table, so spectators see it too.
  if (p.at(0) == SETUP_TIME) {
    table.timeSetting[0] = p.signedAt(1);
    table.timeSetting[1] = p.signedAt(2);
    sendTableSettings(t, -1);
  }
  // The second byte is the colour meant for the opponent. If it equals the sender's own seat the
  // two change places: White choosing black sends WHITE. Choosing the colour already held sends
  // the other one, and nothing moves.
  if (p.at(0) == SETUP_COLOUR && p.at(1) == s && table.seated == 2) {
    int white = table.player[WHITE];
    table.player[WHITE] = table.player[BLACK];
    table.player[BLACK] = white;
    // The seat in the client entry and the table's player slot record the same fact and must
    // change together, or move() would refuse the right player's colour.
    client(table.player[WHITE]).seat = WHITE;
    client(table.player[BLACK]).seat = BLACK;
    toTable(t, MSG_WHITE_NAME, client(table.player[WHITE]).name);
    toTable(t, MSG_BLACK_NAME, client(table.player[BLACK]).name);
  }
}

void timeLoss(int e) {
  if (!isSeatedPlayer(e)) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  int s = client(e).seat;
  // A player can report only its own loss, so the win goes to the other side.
  table.status = s == WHITE ? RESULT_BLACK_WON : RESULT_WHITE_WON;
  char text[NET_NAME_CHARS + 24];
  std::snprintf(text, sizeof text, "<%s Lost on Time>", client(e).name);
  toTable(t, MSG_STATUS, text);
  sendValue(t, -1, MSG_TIME_LOSS, s);
}

void continueRequest(int e) {
  if (!isSeatedPlayer(e)) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  table.continueRequest[client(e).seat] = 1;
  if (table.continueRequest[WHITE] == 1 && table.continueRequest[BLACK] == 1) {
    clearTableRequests(table);
    // Clocks and status start afresh while board and moves stay, so play goes on from the same
    // position.
    table.whiteTime = table.blackTime = 0;
    table.status = RESULT_PLAYING;
    toTable(t, MSG_CONTINUE, "");
    return;
  }
  char text[NET_NAME_CHARS + 40];
  std::snprintf(text, sizeof text, "<%s requests to Continue Game!>", client(e).name);
  toTable(t, MSG_STATUS, text);
}

// The table's game always begins at the standard start (resetTableGame), so a take-back rebuilds from
// there, whatever position the host's own board was set up from.
void takeback(int e) {
  if (!isSeatedPlayer(e)) return;
  int t = client(e).table;
  NetTable& table = netServer.tables[t];
  table.takebackRequest[client(e).seat] = 1;
  // Both requests must stand with no move between them, since move() clears the flags.
  if (table.takebackRequest[WHITE] == 1 && table.takebackRequest[BLACK] == 1) {
    clearTableRequests(table);
    // Removed before the replay, so that the board is rebuilt from a list already without that
    // move.
    removeLastMove(table.moves);
    table.board = replayMoveList(startBoard(), table.moves, table.moves.currentIndex());
    toTable(t, MSG_TAKEBACK, "");
    return;
  }
  char text[NET_NAME_CHARS + 32];
  std::snprintf(text, sizeof text, "<%s requests a Takeback!>", client(e).name);
  toTable(t, MSG_STATUS, text);
}

void clientGone(int e) {
  // Must come before removeEntry, while e still names this client and its table.
  leaveSeat(e);
  // Written before the removal too: afterwards the entries above have moved down and e may be
  // somebody else.
  char text[NET_NAME_CHARS + 24];
  std::snprintf(text, sizeof text, "** %s Disconnected **", client(e).name);
  logLine("%s disconnected (entry %d)", client(e).name, e);
  removeEntry(e);
  toEveryone(MSG_CHAT, text);
}
}  // namespace

void serverHandleMessage(int type, const NetPayload& payload, int entry) {
  // A number outside the entries in use is dropped here; the handlers below index with it
  // unchecked.
  if (entry < 0 || entry >= netServer.clientCount) return;
  switch (type) {
    case MSG_JOIN_TABLE: joinTable(entry, payload); break;
    case MSG_CHAT: chat(entry, payload); break;
    case MSG_MOVE: move(entry, payload); break;
    case MSG_NAME: name(entry, payload); break;
    case MSG_NEW_GAME: newGameRequest(entry); break;
    // From a client this frame means giving up; sent by the server it names the side that resigned
    // or left.
    case MSG_GAME_OVER: resign(entry); break;
    case MSG_SETUP: setup(entry, payload); break;
    case MSG_TIME_LOSS: timeLoss(entry); break;
    case MSG_CONTINUE: continueRequest(entry); break;
    case MSG_TAKEBACK: takeback(entry); break;
    case MSG_LEAVE_SEAT: leaveSeat(entry); break;
    case MSG_CLIENT_GONE: clientGone(entry); break;
    default: break;
  }
}

}  // namespace corvo
