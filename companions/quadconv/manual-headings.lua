-- quadconv's manual: the documentation page's section headings, "Synopsis",
-- "Exit status", written in capitals in the manual page and the help, as
-- manual pages write them.
function Header(h)
  if h.level == 1 then
    return pandoc.walk_block(h, {Str = function(s) return pandoc.Str(pandoc.text.upper(s.text)) end})
  end
end
