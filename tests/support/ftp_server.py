"""A real FTP server for the tests, on 127.0.0.1.

    /usr/bin/python3 ftp_server.py ROOT USER PASSWORD COMMAND_LOG [PERMISSIONS [BEHAVIOUR]]

Serves the folder ROOT to one user with pyftpdlib's PERMISSIONS (read-only "elr" unless given), on
a free port chosen by the system, which is printed as the first line of standard output once the
server listens. Every command a client sends is appended to COMMAND_LOG, one line each, with the
argument of PASS left out. Runs until killed.

BEHAVIOUR makes the server misbehave the way real networks do:
  normal          a well-behaved server (the default)
  stall           sends its greeting, then never answers a command
  cut-upload      closes the data connection of a STOR after the first CUT_AFTER bytes (426)
  silent-quit     confirms everything but never answers QUIT
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


CUT_AFTER = 4096


class CuttingDTPHandler(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.receive and not self._closed and self.tot_bytes_received > CUT_AFTER:
            self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
            self.close()

    handle_read_event = handle_read  # the base class calls this alias, bound to its own method


def exit_with_parent():
    """A test that crashes cannot stop its server; the server then ends by itself, so it does not
    hold the test runner's output open."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    threading.Thread(target=exit_with_parent, daemon=True).start()
    root, user, password, command_log = sys.argv[1:5]
    permissions = sys.argv[5] if len(sys.argv) > 5 else "elr"
    behaviour = sys.argv[6] if len(sys.argv) > 6 else "normal"
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm=permissions)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            with open(command_log, "a", encoding="utf-8") as log:
                log.write(cmd if cmd == "PASS" else line)
                log.write("\n")
            if behaviour == "stall" or (behaviour == "silent-quit" and cmd == "QUIT"):
                return
            super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0  # tests need no delay after a refused login
    if behaviour == "cut-upload":
        Handler.dtp_handler = CuttingDTPHandler
    logging.basicConfig(level=logging.ERROR)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
