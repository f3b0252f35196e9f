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
  hostWithPeer(peer);
  ASSERT_TRUE(headlessChooseMenu(cmd::NET_NEW_GAME));
  peer.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW; }));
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
  hostWithPeer(peer);
  ASSERT_TRUE(headlessChooseMenu(cmd::NET_NEW_GAME));
  peer.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil(peer, [&] { return setupDialogWindow() != NO_WINDOW; }));
  ASSERT_TRUE(headlessChooseMenu(cmd::DISCONNECT));
  EXPECT_EQ(setupDialogWindow(), NO_WINDOW);
  EXPECT_EQ(findDialog("NETGAME"), NO_WINDOW);
  EXPECT_FALSE(netParticipant.setupOpen);
  setupControlClicked(setup_dialog::READY);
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
    clickControl(dialog, connect_dialog::CONNECT);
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
    userEditText(dialog, connect_dialog::ADDRESS, "");
    clickControl(dialog, connect_dialog::CONNECT);
  });
  ASSERT_TRUE(headlessChooseMenu(cmd::CONNECT));
  EXPECT_EQ(status(), "Invalid IP");
  headlessQueueModalScript([](Window dialog) {
    userEditText(dialog, connect_dialog::ADDRESS, "127.0.0.1");
    clickControl(dialog, connect_dialog::CONNECT);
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
