// Net play in the window: the Internet menu, the chat panel, the set-up, connect and table dialogs,
// with a raw-frame peer on loopback as the other participant.
#include "control/game_control.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "net/net_setup.h"
#include "tests/net/server_fixture.h"
#include "platform/window_system.h"
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"
#include "ui/net_play.h"

using namespace corvo;

using namespace ui_test;
using net_test::Frame;
using net_test::movePayload;
using net_test::RawPeer;

namespace {
class NetPlay : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    setNetPlayPort(0);
    currentGame.computerMode = COMPUTER_OFF;
  }
  void TearDown() override {
    setNetPlayPort(NET_PORT);
    WindowTest::TearDown();
  }
  template <class Done>
  bool pumpUntil(RawPeer& peer, Done done) {
    return net_test::pumpWithPeer(peer, done);
  }
  // Clicks Connect and lets the loop run until the connect's outcome ends the dialog.
  static void connectIn(Window dialog, const char* address) {
    userEditText(dialog, connect_dialog::ADDRESS, address);
    clickControl(dialog, connect_dialog::CONNECT);
    for (int i = 0; i < 400 && windowRecord(dialog) && !windowRecord(dialog)->ended; ++i) headlessRunPending(5);
  }
  static bool enabled(int command) { return isMenuItemEnabled(main(), command); }
  static std::string chatHistory() { return controlText(chatPanelWindow(), chat_panel::HISTORY); }

  // The host has started its server; the peer has introduced itself and joined table 1.
  void hostWithPeer(RawPeer& peer) {
    ASSERT_TRUE(headlessChooseMenu(cmd::START_SERVER));
    ASSERT_TRUE(peer.connect(netServerPort()));
    peer.send(MSG_NAME, "Bob");
    peer.sendValue(MSG_JOIN_TABLE, 0);
    ASSERT_TRUE(pumpUntil(peer, [&] { return chatHistory().find("** Bob joined table 1 **") != std::string::npos; }));
    peer.take();
  }

  // A net game's set-up is open: the peer asked for a new game too and the table's 5-minute limit
  // is in force.
  void intoNetGameSetup(RawPeer& peer) {
    hostWithPeer(peer);
    ASSERT_TRUE(headlessChooseMenu(cmd::NET_NEW_GAME));
    peer.sendValue(MSG_NEW_GAME, 1);
    ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW && currentGame.timeLimitMinutes == 5; }));
  }
  // The host (WHITE) and the peer (BLACK) are seated and the set-up dialog is open.
  void seatWithPeer(RawPeer& peer) {
    hostWithPeer(peer);
    ASSERT_TRUE(headlessChooseMenu(cmd::NET_NEW_GAME));
    peer.sendValue(MSG_NEW_GAME, 1);
    ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW; }));
  }
  // Time passes on the test clock with the window's timer running.
  static void runClockFor(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      testTime += 100;
      tick();
    }
  }
};
}  // namespace

// Starting a server enters net mode: the title says so, the menus switch, the chat panel appears.
TEST_F(NetPlay, StartingAServer) {
  ASSERT_TRUE(headlessChooseMenu(cmd::START_SERVER));
  EXPECT_EQ(std::string(windowTitle(main())), "Corvalith 3 Othello - NETGAME (Server)");
  EXPECT_TRUE(currentGame.netGame);
  EXPECT_EQ(currentGame.netSide, SPECTATOR);
  for (int c : {83, 84, 40035, 40036, 40037}) EXPECT_TRUE(enabled(c)) << c;
  for (int c : {81, 82, 22, 46, 48}) EXPECT_FALSE(enabled(c)) << c;
  ASSERT_NE(chatPanelWindow(), NO_WINDOW);
  EXPECT_NE(chatHistory().find("** Human Player Connected **\r\n** Human Player joined table 1 **"), std::string::npos);
  EXPECT_EQ(std::string(netServer.clients[0].name), "Human Player");

  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  EXPECT_EQ(std::string(windowTitle(main())), "Corvalith 3 Othello ");
  EXPECT_FALSE(currentGame.netGame);
  EXPECT_EQ(chatPanelWindow(), NO_WINDOW);
  EXPECT_TRUE(enabled(81));
  EXPECT_FALSE(enabled(83));
  EXPECT_EQ(currentGame.computerMode, COMPUTER_OFF);
}

// Enter in the chat input sends the line without its break; "Send" sends what stands there.
TEST_F(NetPlay, ChatPanel) {
  RawPeer peer;
  hostWithPeer(peer);
  Window chat = chatPanelWindow();
  userEditText(chat, chat_panel::INPUT, "hello there\r\n");
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_CHAT, "[1] Human Player> hello there"); }));
  EXPECT_EQ(std::string(controlText(chat, chat_panel::INPUT)), "");
  clickControl(chat, chat_panel::SEND);
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_CHAT, "[1] Human Player> "); }));
  peer.send(MSG_CHAT, "hi");
  ASSERT_TRUE(pumpUntil(peer, [&] { return chatHistory().find("[1] Bob> hi\r\n") != std::string::npos; }));
}

// A whole game's beginning in the window: seating, the set-up dialog, moves both ways, resignation.
TEST_F(NetPlay, SetupDialogAndMoves) {
  RawPeer peer;
  hostWithPeer(peer);
  ASSERT_TRUE(headlessChooseMenu(cmd::NET_NEW_GAME));
  peer.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW && peer.has(MSG_SETUP, "t\x05"); }));
  Window setup = setupDialogWindow();
  EXPECT_EQ(std::string(dialogName(setup)), "NETGAME");
  EXPECT_TRUE(isChecked(setup, setup_dialog::WHITE_RADIO));
  EXPECT_TRUE(isChecked(setup, setup_dialog::TIME_5));
  EXPECT_EQ(text(panel::WHITE_NAME), "Human Player");
  EXPECT_EQ(text(panel::BLACK_NAME), "Bob");
  clickControl(setup, setup_dialog::TIME_10);
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_SETUP, "t\x0a"); }));
  peer.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil(peer, [&] { return std::string(controlText(setup, setup_dialog::OPPONENT_STATE)) == "READY"; }));
  clickControl(setup, setup_dialog::WHITE_RADIO);
  EXPECT_EQ(status(), "INFO: Cannot make changes when opponent is ready.");
  clickControl(setup, setup_dialog::READY);
  EXPECT_EQ(setupDialogWindow(), NO_WINDOW);
  EXPECT_EQ(currentGame.netState, RESULT_PLAYING);
  EXPECT_EQ(currentGame.timeLimitMinutes, 10);

  // BLACK (the peer) opens; the host answers with a click.
  peer.send(MSG_MOVE, movePayload(BLACK, 2, 19));
  ASSERT_TRUE(pumpUntil(peer, [&] { return displayed().squares[19] == BLACK; }));
  settle();
  clickSquare(18);  // c3
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.ofType(MSG_MOVE).size() == 2; }));
  EXPECT_EQ(peer.ofType(MSG_MOVE)[1].payload.substr(4), std::string("\x03\x03", 2));
  EXPECT_EQ(static_cast<int>(peer.ofType(MSG_MOVE)[1].payload[0]), WHITE);
  // Not the host's turn: a click does nothing.
  clickSquare(20);
  EXPECT_EQ(displayed().squares[20], EMPTY);

  ASSERT_TRUE(headlessChooseMenu(cmd::RESIGN));
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_STATUS, "<Human Player Resigns!>"); }));
  EXPECT_EQ(peer.firstOf(MSG_GAME_OVER).value(), WHITE);
  EXPECT_EQ(currentGame.netState, RESULT_BLACK_WON);
}

// The own clock running out: this side reports its loss, and the table hears it.
TEST_F(NetPlay, OwnTimeLoss) {
  RawPeer peer;
  seatWithPeer(peer);
  clickControl(setupDialogWindow(), setup_dialog::TIME_1);
  peer.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil(peer, [&] { return netParticipant.opponentReady == 1; }));
  clickControl(setupDialogWindow(), setup_dialog::READY);
  peer.send(MSG_MOVE, movePayload(BLACK, 1, 19));
  ASSERT_TRUE(pumpUntil(peer, [&] { return displayed().side == WHITE; }));
  testTime += 61000;
  tick();
  EXPECT_EQ(currentGame.netState, RESULT_BLACK_WON);
  ASSERT_TRUE(pumpUntil(peer, [&] { return !peer.ofType(MSG_TIME_LOSS).empty(); }));
  EXPECT_TRUE(peer.has(MSG_STATUS, "<Human Player Lost on Time>"));
  EXPECT_EQ(peer.firstOf(MSG_TIME_LOSS).value(), WHITE);
  EXPECT_EQ(netServer.tables[0].status, RESULT_BLACK_WON);
}

// Closing the set-up dialog cancels: the opponent hears SETUP_QUIT and the host gets up.
TEST_F(NetPlay, CancellingTheSetup) {
  RawPeer peer;
  hostWithPeer(peer);
  peer.sendValue(MSG_NEW_GAME, 1);
  pumpUntil(peer, [&] { return netServer.tables[0].seated == 1; });
  ASSERT_TRUE(headlessChooseMenu(cmd::NEW_GAME));  // the Game menu's New Game asks the server too
  ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW; }));
  EXPECT_TRUE(isChecked(setupDialogWindow(), setup_dialog::BLACK_RADIO));
  requestClose(setupDialogWindow());
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_SETUP, "q\x01") && peer.has(MSG_WHITE_NAME, "-Empty-"); }));
  EXPECT_EQ(setupDialogWindow(), NO_WINDOW);
  EXPECT_EQ(netServer.tables[0].seated, 0);
}

// Leaving net mode takes an open set-up dialog with it; it answers nothing afterwards.
TEST_F(NetPlay, LeavingNetModeClosesTheSetup) {
  RawPeer peer;
  seatWithPeer(peer);
  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  EXPECT_EQ(setupDialogWindow(), NO_WINDOW);
  EXPECT_EQ(findDialog("NETGAME"), NO_WINDOW);
  EXPECT_FALSE(netParticipant.setupOpen);
  setupChosen(SetupChoice::READY);
  EXPECT_EQ(netParticipant.ownReady, 0);
}

// The table dialog gets up and joins the chosen table.
TEST_F(NetPlay, ChangingTables) {
  RawPeer peer;
  hostWithPeer(peer);
  headlessQueueModalScript([](Window dialog) { clickControl(dialog, 102); });
  ASSERT_TRUE(headlessChooseMenu(cmd::CHANGE_TABLE));
  EXPECT_EQ(headlessModalDialogsOpened().back(), "TABLE");
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_CHAT, "** Human Player left table 1 **"); }));
  EXPECT_EQ(netServer.clients[0].table, 2);
}

// The connect dialog: the address typed is used and can be made the default; this copy becomes a
// client that introduces itself. Failures say why.
TEST_F(NetPlay, ConnectDialog) {
  net_test::RawListener listener;
  setNetPlayPort(listener.port());

  headlessQueueModalScript([](Window dialog) {
    userEditText(dialog, connect_dialog::ADDRESS, "127.0.0.1");
    clickControl(dialog, connect_dialog::SET_DEFAULT);
    connectIn(dialog, "127.0.0.1");
  });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_EQ(std::string(defaultServerAddress()), "127.0.0.1");
  EXPECT_EQ(std::string(windowTitle(main())), "Corvalith 3 Othello - NETGAME");
  int server = listener.accept();
  ASSERT_GE(server, 0);
  char got[64];
  std::string bytes;
  const std::string expected = net_test::frameBytes(MSG_NAME, "Human Player") + net_test::valueFrameBytes(MSG_JOIN_TABLE, 0);
  for (int i = 0; i < 100 && bytes.size() < expected.size(); ++i) {
    pollfd p{server, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) bytes.append(got, static_cast<std::size_t>(recv(server, got, sizeof got, 0)));
  }
  EXPECT_EQ(bytes, expected);
  close(server);
  listener.close();
  for (int i = 0; i < 100 && currentGame.netGame; ++i) headlessRunPending(5);
  EXPECT_FALSE(currentGame.netGame);  // the server went away

  headlessQueueModalScript([](Window dialog) {
    connectIn(dialog, "");
  });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_EQ(status(), "Invalid IP");
  headlessQueueModalScript([](Window dialog) {
    connectIn(dialog, "127.0.0.1");
  });
  headlessClearRecords();
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));  // the port has nobody listening any more
  EXPECT_EQ(status(), "Unable to Connect");
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error on connection");
}

// A net game's time limit is the net game's: the menu ticks the limit in force, the settings keep
// the user's own, and leaving net mode brings the user's own limit back.
TEST_F(NetPlay, NetTimeLimitBelongsToTheNetGame) {
  ASSERT_EQ(currentGame.timeLimitMinutes.load(), 15);
  RawPeer peer;
  intoNetGameSetup(peer);
  tick();
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LIMIT_5));
  EXPECT_FALSE(isMenuItemChecked(main(), cmd::LIMIT_15));
  EXPECT_EQ(currentSettings().timeLimitMinutes, 15);

  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 15);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LIMIT_15));
  EXPECT_FALSE(isMenuItemChecked(main(), cmd::LIMIT_5));
  ASSERT_TRUE(headlessChooseMenu(cmd::NEW_GAME));
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 15:00");
  restart();
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 15);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LIMIT_15));
}

// Closing the window during a net game stores the user's own limit, not the net game's.
TEST_F(NetPlay, ClosingDuringANetGameStoresTheOwnLimit) {
  headlessChooseMenu(cmd::LIMIT_2);
  RawPeer peer;
  intoNetGameSetup(peer);
  restart();
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 2);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LIMIT_2));
}

// The address field takes a port after the host ("host:port", "[v6]:port"); a plain address keeps
// the default port, and a port that is no port is an invalid address.
TEST_F(NetPlay, ConnectDialogTakesAPort) {
  net_test::RawListener listener;
  setNetPlayPort(1);  // nobody listens there: only the typed port reaches the listener
  const std::string typed = "127.0.0.1:" + std::to_string(listener.port());
  headlessQueueModalScript([&](Window dialog) { connectIn(dialog, typed.c_str()); });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_EQ(currentGame.netGame, 1);
  int server = listener.accept();
  EXPECT_GE(server, 0);
  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  if (server >= 0) close(server);

  for (const char* bad : {"127.0.0.1:99999", "127.0.0.1:", "[::1", "[::1]x"}) {
    headlessQueueModalScript([&](Window dialog) { connectIn(dialog, bad); });
    ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
    EXPECT_EQ(status(), "Invalid IP") << bad;
    EXPECT_EQ(currentGame.netGame, 0) << bad;
  }
}

// IPv6 in brackets with its port, where this machine has an IPv6 loopback.
TEST_F(NetPlay, ConnectDialogTakesAnIPv6Address) {
  int v6 = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof a;
  if (v6 < 0 || ::bind(v6, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(v6, 4) != 0 ||
      getsockname(v6, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    if (v6 >= 0) close(v6);
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  const std::string typed = "[::1]:" + std::to_string(ntohs(a.sin6_port));
  headlessQueueModalScript([&](Window dialog) { connectIn(dialog, typed.c_str()); });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_EQ(currentGame.netGame, 1);
  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  close(v6);
}

// While a connect waits for a server that never answers, the window lives: it repaints, the clock
// runs, the dialog says it is connecting, and Cancel ends the attempt at once without a socket left.
TEST_F(NetPlay, ConnectThatHangsKeepsTheWindowAliveAndCancels) {
  net_test::FullListener silent;
  setNetPlayPort(silent.port());
  const int descriptors = net_test::openDescriptors();
  bool sawConnecting = false, repainted = false;
  int blackBefore = currentGame.blackSeconds, blackDuring = 0;
  headlessQueueModalScript([&](Window dialog) {
    userEditText(dialog, connect_dialog::ADDRESS, "127.0.0.1");
    clickControl(dialog, connect_dialog::CONNECT);
    sawConnecting = std::string(controlText(dialog, connect_dialog::LABEL)).rfind("Connecting to 127.0.0.1", 0) == 0 &&
                    !isControlEnabled(dialog, connect_dialog::CONNECT) && connectPending();
    for (int i = 0; i < 30; ++i) {
      testTime += 100;
      invalidateWindow(main());
      headlessRunTimerTicks(1);
      headlessRunPending(1);
    }
    repainted = !windowRecord(main())->image.paintPending;
    blackDuring = currentGame.blackSeconds;
    clickControl(dialog, connect_dialog::CANCEL);
  });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_TRUE(sawConnecting);
  EXPECT_TRUE(repainted);
  EXPECT_GE(blackDuring, blackBefore + 2);
  EXPECT_FALSE(connectPending());
  EXPECT_EQ(net_test::openDescriptors(), descriptors);
  EXPECT_EQ(currentGame.netGame, 0);
  EXPECT_TRUE(headlessMessageBoxes().empty());
}

// A connect that times out says so as a refused one does.
TEST_F(NetPlay, ConnectThatTimesOut) {
  net_test::FullListener silent;
  setNetPlayPort(silent.port());
  setConnectTimeout(100);
  tick();  // the start-up's own status is shown first
  headlessQueueModalScript([&](Window dialog) { connectIn(dialog, "127.0.0.1"); });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  setConnectTimeout(0);
  EXPECT_EQ(currentGame.netGame, 0);
  EXPECT_EQ(status(), "Unable to Connect");
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error on connection");
}

// Change Table offers the server's six tables, and the last one can be joined.
TEST_F(NetPlay, ChangeTableOffersSixTables) {
  RawPeer peer;
  hostWithPeer(peer);
  std::vector<std::string> labels;
  headlessQueueModalScript([&](Window dialog) {
    for (int id : table_dialog::TABLE_BUTTONS) labels.emplace_back(controlText(dialog, id));
    clickControl(dialog, table_dialog::TABLE_BUTTONS[5]);
  });
  ASSERT_TRUE(headlessChooseMenu(cmd::CHANGE_TABLE));
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  ASSERT_TRUE(pumpUntil(peer, [&] { return netServer.clients[0].table == 5; }));
}

// Nobody plays at the table: no clock runs, neither at the first table nor after changing to an
// empty one.
TEST_F(NetPlay, ClocksStandStillAtAnEmptyTable) {
  RawPeer peer;
  hostWithPeer(peer);
  runClockFor(5);
  EXPECT_EQ(currentGame.blackSeconds, 0);
  EXPECT_EQ(currentGame.whiteSeconds, 0);
  headlessQueueModalScript([](Window dialog) { clickControl(dialog, table_dialog::TABLE_BUTTONS[2]); });
  ASSERT_TRUE(headlessChooseMenu(cmd::CHANGE_TABLE));
  ASSERT_TRUE(pumpUntil(peer, [&] { return netServer.clients[0].table == 2; }));
  headlessRunPending(5);
  runClockFor(5);
  EXPECT_EQ(currentGame.blackSeconds, 0);
  EXPECT_EQ(currentGame.whiteSeconds, 0);
}

// The clock of the side to move runs while the game is on, and stops for both once a player resigns.
TEST_F(NetPlay, ClocksStopWhenAPlayerResigns) {
  RawPeer peer;
  seatWithPeer(peer);
  peer.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil(peer, [&] { return netParticipant.opponentReady == 1; }));
  clickControl(setupDialogWindow(), setup_dialog::READY);
  ASSERT_EQ(currentGame.netState, RESULT_PLAYING);
  runClockFor(3);
  EXPECT_GE(currentGame.blackSeconds, 2);  // BLACK (the peer) is to move: its clock runs
  ASSERT_TRUE(headlessChooseMenu(cmd::RESIGN));
  ASSERT_TRUE(pumpUntil(peer, [&] { return peer.has(MSG_STATUS, "<Human Player Resigns!>"); }));
  const int black = currentGame.blackSeconds, white = currentGame.whiteSeconds;
  runClockFor(5);
  EXPECT_EQ(currentGame.blackSeconds, black);
  EXPECT_EQ(currentGame.whiteSeconds, white);
}

// The window as the server: one peer stops reading while another sends 20,000 lines of about 160
// bytes; the third gets them all in order, the host's window too, and the stalled peer is let go once.
TEST_F(NetPlay, HostWindowLetsAStalledPeerGo) {
  ASSERT_TRUE(headlessChooseMenu(cmd::START_SERVER));
  RawPeer bob, ann, cid;
  for (auto [peer, name] : {std::pair{&bob, "Bob"}, {&ann, "Ann"}, {&cid, "Cid"}}) {
    ASSERT_TRUE(peer->connect(netServerPort()));
    peer->send(MSG_NAME, name);
    peer->sendValue(MSG_JOIN_TABLE, 0);
    ASSERT_TRUE(pumpUntil(*peer, [&] { return !peer->ofType(MSG_SETTINGS).empty(); }));
  }
  const int lines = 20000;
  std::string out;
  for (int n = 0; n < lines; ++n) out += net_test::frameBytes(MSG_CHAT, "L " + std::to_string(n) + " " + std::string(150, 'x'));
  ann.take();
  std::vector<int> got;  // the load lines Ann received, in order of arrival
  std::size_t seen = 0;
  const std::string last = "[1] Bob> L " + std::to_string(lines - 1) + " ";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(bob.sendSome(out));
    headlessRunPending(1);
    bob.drain(0);
    ann.drain(0);
    for (const std::vector<Frame>& frames = ann.frames(); seen < frames.size(); ++seen)
      if (frames[seen].type == MSG_CHAT && frames[seen].payload.rfind("[1] Bob> L ", 0) == 0)
        got.push_back(std::atoi(frames[seen].payload.c_str() + 11));
    done = out.empty() && got.size() == static_cast<std::size_t>(lines) && chatHistory().find(last) != std::string::npos &&
           ann.has(MSG_CHAT, "** Cid Disconnected **");
  }
  ASSERT_TRUE(done) << got.size() << " lines, " << out.size() << " bytes unsent";
  for (int n = 0; n < lines; ++n) ASSERT_EQ(got[static_cast<std::size_t>(n)], n);
  EXPECT_FALSE(bob.closedByServer());
  EXPECT_EQ(netServer.clientCount, 3);
  for (int e = 0; e < netServer.clientCount; ++e) EXPECT_STRNE(netServer.clients[e].name, "Cid");
  cid.drain(0);
  for (int i = 0; i < 1000 && !cid.closedByServer(); ++i) cid.drain(5);  // what it never read, then the close
  EXPECT_TRUE(cid.closedByServer());
}
