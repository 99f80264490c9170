-- A real editor with the language server: headless Neovim starts the
-- built server with its own LSP client, opens a small application with its
-- own header, waits for the diagnostics, asks for a hover and a definition,
-- edits a line and waits for the diagnostics to follow. The program prints
-- with #stdout, which must not reach the protocol stream.
-- Run as: nvim --headless --clean -n -c "luafile nvim_session.lua" with
-- VRKPP_LSP (the server) and VRKPP_PROJECT (an empty directory) set.
local server = os.getenv("VRKPP_LSP")
local dir = os.getenv("VRKPP_PROJECT")

local function fail(message)
  io.stderr:write("FAILED: " .. message .. "\n")
  vim.cmd("cquit 1")
end

local function write(name, lines)
  local f = assert(io.open(dir .. "/" .. name, "w"))
  f:write(table.concat(lines, "\n") .. "\n")
  f:close()
end

write("shop.ch", {
  "#command SELL <item> [PRICE <p>] => ShopSell( <item>, <p> )",
  "#define TAX 7",
})
write("main.prg", {
  "#include \"shop.ch\"",
  "SELL \"pen\" PRICE 2 + TAX",
  "#include \"absent.ch\"",
  "#stdout text the server must keep out of the protocol stream",
})
write("vrkpp.json", { '{"noStdHeader": true}' })

local ok, result = pcall(function()
  local client_id = vim.lsp.start_client({ name = "vrkpp", cmd = { server }, root_dir = dir })
  if not client_id then fail("the client did not start") end
  vim.cmd("edit " .. dir .. "/main.prg")
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)
  local client = vim.lsp.get_client_by_id(client_id)

  -- The diagnostics of the opened file: the missing include, with its code.
  local got = vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20)
  if not got then fail("no diagnostics arrived") end
  local d = vim.diagnostic.get(buf)[1]
  if d.lnum ~= 2 or not d.message:find("absent.ch", 1, true) then
    fail("unexpected diagnostic at line " .. d.lnum .. ": " .. d.message)
  end
  local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
  if code ~= "PP507" then fail("the diagnostic's code is " .. tostring(code)) end

  local function at(line, character)
    return { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
  end

  -- The hover on the statement: what it becomes.
  local hover = client.request_sync("textDocument/hover", at(1, 1), 10000, buf)
  if not hover or hover.err or not hover.result then fail("no hover") end
  local text = hover.result.contents.value
  if not text:find('ShopSell( "pen", 2 + 7 )', 1, true) then fail("hover shows: " .. text) end

  -- The definition of a clause keyword: the rule in the header.
  local def = client.request_sync("textDocument/definition", at(1, 13), 10000, buf)
  if not def or def.err or not def.result then fail("no definition") end
  local loc = def.result[1] or def.result
  if not loc.uri:find("shop.ch", 1, true) or loc.range.start.line ~= 0 then
    fail("definition at " .. loc.uri .. ":" .. loc.range.start.line)
  end
  def = client.request_sync("textDocument/definition", at(1, 24), 10000, buf)
  loc = def.result and (def.result[1] or def.result)
  if not loc or loc.range.start.line ~= 1 then fail("the definition of TAX is not line 2 of the header") end

  -- An edit of one line: the missing include becomes a statement, and the
  -- diagnostics follow.
  vim.api.nvim_buf_set_lines(buf, 2, 3, false, { "SELL \"cup\"" })
  local cleared = vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end, 20)
  if not cleared then fail("the diagnostics did not follow the edit") end
  hover = client.request_sync("textDocument/hover", at(2, 1), 10000, buf)
  text = hover and hover.result and hover.result.contents.value or ""
  if not text:find('ShopSell( "cup",  )', 1, true) then fail("hover after the edit shows: " .. text) end

  -- SELL with no item: no rule takes it; the warning names the rule that
  -- came nearest, in the header.
  vim.api.nvim_buf_set_lines(buf, 2, 3, false, { "SELL" })
  local warned = vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20)
  if not warned then fail("no warning for a statement no rule took") end
  d = vim.diagnostic.get(buf)[1]
  code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
  if code ~= "PP120" or d.lnum ~= 2 then fail("unexpected " .. tostring(code) .. " at line " .. d.lnum) end
  local related = d.user_data and d.user_data.lsp and d.user_data.lsp.relatedInformation or {}
  if not related[1] or not related[1].location.uri:find("shop.ch", 1, true) or
      related[1].location.range.start.line ~= 0 or not related[1].message:find("not taken", 1, true) then
    fail("the warning does not name the nearest candidate: " .. vim.inspect(related))
  end

  client.stop()
  vim.wait(5000, function() return client.is_stopped() end, 20)
end)
if not ok then fail(tostring(result)) end
io.stdout:write("the editor session passed\n")
vim.cmd("qall!")
