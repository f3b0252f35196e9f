// `corvo serve` as its own process: this program connects to it as an ordinary client and plays a
// whole game against a raw-frame peer; the server logs what happened and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "control/game_control.h"
#include "game/game_links.h"
#include "game/rules.h"
#include "net/net_setup.h"
#include "tests/net/server_fixture.h"
#include "tests/support/corvo_run.h"

using namespace corvo;

extern char** environ;

using namespace net_test;

namespace {
constexpr int HANG_MS = 60000;

// The server process and its stderr.
class ServeProcess {
 public:
  bool start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
    char* argv[] = {program.data(), const_cast<char*>("serve"), const_cast<char*>("--port"), const_cast<char*>("0"),
                    const_cast<char*>("--name"), const_cast<char*>("Club"), nullptr};
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    err_ = pipeEnds[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
    return spawned == 0;
  }
  // Reads stderr until it holds the text. The server is another process: only a minute without the
  // text counts as a failure (a hang), never a slow machine.
  bool waitFor(const std::string& text, int waitMs = HANG_MS) {
    for (int waited = 0; waited <= waitMs; waited += 20) {
      read(20);
      if (log_.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int port() {
    if (!waitFor(" listening on port ")) return 0;
    std::size_t at = log_.find("listening on port ") + 18;
    return std::stoi(log_.substr(at));
  }
  // SIGTERM, then the exit status (-1 when it did not end within a minute).
  int stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    for (int waited = 0; waited < HANG_MS; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        read(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    return -1;
  }
  ~ServeProcess() {
    stop();
    if (err_ >= 0) close(err_);
  }
  const std::string& log() const { return log_; }

 private:
  void read(int waitMs) {
    pollfd p{err_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;) log_.append(buffer, static_cast<std::size_t>(n));
  }
  pid_t pid_ = 0;
  int err_ = -1;
  std::string log_;
};


class ServeCommandTest : public ::testing::Test {
 protected:
  Window window = NO_WINDOW;
  void SetUp() override {
    window = clientWindow();
    setGameLinks(&netGameLinks());
  }
  void TearDown() override {
    closeAllConnections();
    currentGame.netGame = 0;
    setGameLinks(nullptr);
    setStatusSink(nullptr);
    resetCurrentGame();
  }
  // Until done() holds; as with waitFor, only a minute without it fails.
  template <class Done>
  bool pumpUntil(RawPeer& peer, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(HANG_MS);
    while (std::chrono::steady_clock::now() < until) {
      headlessRunPending(5);
      peer.drain(0);
      if (done()) return true;
    }
    return false;
  }
};
}  // namespace

TEST_F(ServeCommandTest, ClientAndPeerPlayAGameOnTheServer) {
  ServeProcess server;
  ASSERT_TRUE(server.start());
  int port = server.port();
  ASSERT_GT(port, 0) << server.log();

  // This program, as a client: the connect dialog's path.
  ASSERT_EQ(connectAndWait(window, "127.0.0.1", port), CONNECT_OK);
  EXPECT_TRUE(statusSeen("Connection Successful"));
  enterNetMode();
  currentGame.netSide = SPECTATOR;
  submitText(MSG_NAME, "Ann");
  submitValue(MSG_JOIN_TABLE, 0);

  RawPeer bob;
  ASSERT_TRUE(bob.connect(port));
  bob.send(MSG_NAME, "Bob");
  bob.sendValue(MSG_JOIN_TABLE, 0);
  ASSERT_TRUE(pumpUntil(bob, [&] { return !bob.ofType(MSG_SETTINGS).empty() && netParticipant.chatCount >= 3; }));

  submitValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil(bob, [&] { return bob.has(MSG_WHITE_NAME, "Ann"); }));
  bob.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil(bob, [&] { return netParticipant.setupOpen && !bob.ofType(MSG_START_SETUP).empty(); }));
  EXPECT_EQ(currentGame.netSide, WHITE);
  setupChosen(SetupChoice::READY);
  ASSERT_TRUE(pumpUntil(bob, [&] { return bob.has(MSG_SETUP, "r\x01"); }));
  bob.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil(bob, [&] { return currentGame.netState == RESULT_PLAYING && !netParticipant.setupOpen; }));

  GameBoard bobBoard = startBoard();
  std::size_t seen = 0;
  bob.send(MSG_CHAT, "good luck");
  for (int turn = 0; turn < 70 && !isGameOver(currentGame.board); ++turn) {
    int before = moveListLength(currentGame.moves);
    if (currentGame.board.side == BLACK) {
      int s = firstLegal(bobBoard);
      bob.send(MSG_MOVE, movePayload(BLACK, 1, s));
    } else {
      int s = firstLegal(currentGame.board);
      ASSERT_EQ(humanMoveAt(s % 8, s / 8), 1);
    }
    ASSERT_TRUE(pumpUntil(bob, [&] {
      auto& frames = bob.frames();
      for (; seen < frames.size(); ++seen)
        if (frames[seen].type == MSG_MOVE) playMove(frames[seen].payload[4] - 1, frames[seen].payload[5] - 1, bobBoard, nullptr);
      return moveListLength(currentGame.moves) == before + 1 && std::memcmp(&bobBoard, &currentGame.board, 65) == 0;
    })) << "turn " << turn;
  }
  ASSERT_TRUE(isGameOver(currentGame.board));
  EXPECT_EQ(std::string(netParticipant.chatLines[netParticipant.chatCount > 1 ? 0 : 0]).empty(), false);
  ASSERT_TRUE(pumpUntil(bob, [&] {
    return bob.has(MSG_STATUS, "White Wins") || bob.has(MSG_STATUS, "Black Wins") || bob.has(MSG_STATUS, "Draw.");
  }));

  // Leaving: the server sees both go and logs it.
  leaveNetMode();
  EXPECT_EQ(currentGame.netGame, 0);
  bob.close();
  EXPECT_TRUE(server.waitFor("Bob disconnected"));
  EXPECT_TRUE(server.waitFor("Ann disconnected"));
  EXPECT_NE(server.log().find("Client 1 Connected"), std::string::npos);
  EXPECT_NE(server.log().find("table 1: Ann (white) against Bob (black)"), std::string::npos);
  EXPECT_EQ(server.stop(), 0);
  EXPECT_NE(server.log().find("stopping (signal 15)"), std::string::npos);
}

// The client learns of a server that goes away and leaves net mode.
TEST_F(ServeCommandTest, ServerGoneEndsNetMode) {
  ServeProcess server;
  ASSERT_TRUE(server.start());
  int port = server.port();
  ASSERT_GT(port, 0);
  ASSERT_EQ(connectAndWait(window, "127.0.0.1", port), CONNECT_OK);
  enterNetMode();
  submitText(MSG_NAME, "Ann");
  submitValue(MSG_JOIN_TABLE, 0);
  ASSERT_TRUE(server.waitFor("Ann joined table 1"));
  EXPECT_EQ(server.stop(), 0);
  for (int i = 0; i < 400 && currentGame.netGame == 1; ++i) headlessRunPending(5);
  EXPECT_EQ(currentGame.netGame, 0);
  EXPECT_TRUE(statusSeen("Server Disconnected"));
  EXPECT_EQ(netParticipant.socket, NO_SOCKET);
}

// Connection failures: an address that does not resolve, and a port nobody listens on.
TEST_F(ServeCommandTest, ConnectFailures) {
  EXPECT_EQ(connectAndWait(window, "", 14324), CONNECT_NO_ADDRESS);
  EXPECT_TRUE(statusSeen("Address Lookup Unsuccessful"));
  headlessClearRecords();
  RawListener gone;
  int port = gone.port();
  gone.close();  // the port is free now: nobody answers there
  EXPECT_EQ(connectAndWait(window, "127.0.0.1", port), CONNECT_FAILED);
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error on connection");
  EXPECT_EQ(headlessMessageBoxes()[0].caption, "Error");
}

// A server whose stream cannot be taken apart is left like one that went away.
TEST_F(ServeCommandTest, BrokenFrameFromTheServerEndsNetMode) {
  RawListener listener;
  ASSERT_EQ(connectAndWait(window, "127.0.0.1", listener.port()), CONNECT_OK);
  enterNetMode();
  int server = listener.accept();
  ASSERT_GE(server, 0);
  // A good frame split over two sends, then one whose length is 2.
  std::string chat = frameBytes(MSG_CHAT, "welcome");
  ASSERT_EQ(send(server, chat.data(), 5, MSG_NOSIGNAL), 5);
  for (int i = 0; i < 20; ++i) headlessRunPending(5);
  EXPECT_EQ(netParticipant.receive.count, 5);
  std::string rest = chat.substr(5) + std::string("\x82\x80\x02", 3);
  ASSERT_EQ(send(server, rest.data(), rest.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rest.size()));
  for (int i = 0; i < 400 && currentGame.netGame == 1; ++i) headlessRunPending(5);
  EXPECT_EQ(std::string(netParticipant.chatLines[0]), "welcome\r\n");
  EXPECT_EQ(currentGame.netGame, 0);
  EXPECT_TRUE(statusSeen("Server Disconnected"));
  EXPECT_EQ(netParticipant.socket, NO_SOCKET);
  close(server);
}

// A second server on a port in use says why and ends with status 1; bad arguments end with 2.
TEST_F(ServeCommandTest, PortInUseAndBadArguments) {
  ServeProcess server;
  ASSERT_TRUE(server.start());
  int port = server.port();
  ASSERT_GT(port, 0);
  CorvoRun second = runCorvo("serve --port " + std::to_string(port));
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("ERROR: / (on Server Startup) / Undefined or this computer is already running a server."),
            std::string::npos)
      << second.err;
  for (const char* bad : {"serve --port 65536", "serve --port x", "serve --name", "serve --what"})
    EXPECT_EQ(runCorvo(bad).status, 2) << bad;
  EXPECT_EQ(server.stop(), 0);
}
