"""A real FTP server for the tests, on 127.0.0.1.

    /usr/bin/python3 ftp_server.py ROOT USER PASSWORD COMMAND_LOG [PERMISSIONS [BEHAVIOUR]]

Serves the folder ROOT to one user with pyftpdlib's PERMISSIONS (read-only "elr" unless given), on
a free port chosen by the system, which is printed as the first line of standard output once the
server listens. Every command a client sends is appended to COMMAND_LOG, one line each, with the
argument of PASS left out. Runs until killed.

BEHAVIOUR makes the server misbehave the way real networks do; several may be joined with ",":
  normal            a well-behaved server (the default)
  stall             sends its greeting, then never answers a command
  cut-upload        closes the data connection of a STOR after the first CUT_AFTER bytes (426)
  truncate-upload   keeps only the first CUT_AFTER bytes of a STOR and still confirms it (226)
  truncate-download sends only the lines of a RETR within the first CUT_AFTER bytes and confirms it
  silent-quit       confirms everything but never answers QUIT
  busy              answers the greeting with 421 and hangs up
  full-disk         refuses every STOR with 451, as a server whose disk is full
  rename-reply-lost renames on RNTO, then drops the connection before its reply
  rename-then-stall renames on RNTO, then never answers
  rename-delayed    renames on RNTO and answers after RENAME_DELAY seconds
  no-size           refuses SIZE (502)
  bare-list         lists names only, with no sizes, for LIST as for NLST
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
RENAME_DELAY = 2


class TruncatingDTPHandler(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.receive and self.file_obj is not None and not self.file_obj.closed \
                and self.file_obj.tell() > CUT_AFTER:
            self.file_obj.seek(CUT_AFTER)
            self.file_obj.truncate()

    handle_read_event = handle_read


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
    behaviours = set((sys.argv[6] if len(sys.argv) > 6 else "normal").split(","))
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm=permissions)

    class Handler(FTPHandler):
        def handle(self):
            if "busy" in behaviours:
                self.respond("421 There are too many connected users, please try later.")
                self.close_when_done()
                return
            super().handle()

        def pre_process_command(self, line, cmd, arg):
            with open(command_log, "a", encoding="utf-8") as log:
                log.write(cmd if cmd == "PASS" else line)
                log.write("\n")
            if "stall" in behaviours or ("silent-quit" in behaviours and cmd == "QUIT"):
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            if "full-disk" in behaviours:
                self.respond("451 Failure writing to local file.")
                return None
            return super().ftp_STOR(file, mode)

        def ftp_RNTO(self, path):
            if "rename-delayed" in behaviours:
                time.sleep(RENAME_DELAY)
            if "rename-reply-lost" in behaviours or "rename-then-stall" in behaviours:
                source, self._rnfr = self._rnfr, None
                self.run_as_current_user(self.fs.rename, source, path)
                if "rename-reply-lost" in behaviours:
                    self.close()
                return None
            return super().ftp_RNTO(path)

        def ftp_SIZE(self, path):
            if "no-size" in behaviours:
                self.respond("502 Command not implemented.")
                return None
            return super().ftp_SIZE(path)

        def ftp_LIST(self, path):
            if "bare-list" in behaviours:
                return self.ftp_NLST(path)
            return super().ftp_LIST(path)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "RETR" and "truncate-download" in behaviours:
                whole = file.read()
                data = whole[:whole.rfind(b"\n", 0, CUT_AFTER) + 1]
                isproducer = False
            return super().push_dtp_data(data, isproducer, file, cmd)

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0  # tests need no delay after a refused login
    if "cut-upload" in behaviours:
        Handler.dtp_handler = CuttingDTPHandler
    if "truncate-upload" in behaviours:
        Handler.dtp_handler = TruncatingDTPHandler
    logging.basicConfig(level=logging.ERROR)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
